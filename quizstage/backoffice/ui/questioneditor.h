#pragma once
// TF_ST: the editor dialog of the question bank ("题库及选项"). Its question
// panel edits one question: group, number, type, template, attached file,
// and the question and answer in rich-text editors whose formatting is for
// editing only (the bank stores plain text and the toolbar's font name,
// size and colour number). The dialog remembers the editors' last fonts in
// section ST_OP of the settings file. The same dialog edits the items of
// scoring and voting rounds with its other two panels; one panel shows.
#include "backoffice/questionbank.h"
#include "backoffice/rounditems.h"

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QTextEdit;
class QLabel;

namespace qs {

class Dialogs;
class ScoringItemPanel;
class Settings;
class VotingItemPanel;

// A rich-text editor with its toolbar: font name, size, colour number (the
// editor's colour table, each entry drawn in its colour), "是否启用",
// copy, cut, paste.
class QuestionTextEditor : public QWidget
{
    Q_OBJECT
public:
    // An empty caption shows no title before the toolbar.
    QuestionTextEditor(const QString &caption, QWidget *parent = nullptr);

    // The tools of an editor whose whole document is kept (items and
    // auxiliary pages): "打开文档" and "保存文档" (a document file), "插图" (a
    // picture embedded in the document, so the stored HTML carries it) and
    // "背景" (the page colour while editing; stored nowhere). Such an editor
    // has no "是否启用" tick.
    void addDocumentTools(Dialogs &dialogs);

    QTextEdit *editor() const { return m_editor; }
    QString plainText() const;
    void setPlainText(const QString &text);
    // The document as stored: UTF-8 Qt HTML; empty for an empty document.
    QByteArray documentBytes() const;
    // A stored document: HTML, or plain text when it holds no markup.
    void setDocumentBytes(const QByteArray &stored);
    QuestionFonts fonts() const;
    void setFonts(const QuestionFonts &fonts);

    // Embeds the picture file at the cursor; false with the reason when the
    // file is missing or no picture.
    bool insertPicture(const QString &file, QString *error = nullptr);
    // Loads an .htm/.html file as rich text, any other as plain text.
    bool openDocument(const QString &file, QString *error = nullptr);
    // Writes the document as HTML (.txt: plain text).
    bool saveDocument(const QString &file, QString *error = nullptr) const;
    QColor pageColor() const;
    void setPageColor(const QColor &color);

signals:
    // The toolbar's font name, size or colour changed.
    void fontChoiceChanged();

private:
    void applyFont();

    QFontComboBox *m_fontName;
    QComboBox *m_fontSize;
    QComboBox *m_fontColor;
    QCheckBox *m_enabled;
    QTextEdit *m_editor;
    QHBoxLayout *m_bar;
    QList<QWidget *> m_clipboardButtons;
};

class TF_ST : public QDialog
{
    Q_OBJECT
public:
    TF_ST(const Settings &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    // The question panel for a new question of a round of `category`,
    // proposing `number`.
    void prepareAdd(int category, const QString &number);
    // The question panel filled from `question` (group and number locked).
    void prepareModify(int category, const QuestionRecord &question);
    // The question as the panel holds it (round, id as prepared).
    QuestionRecord record() const;
    bool groupShown() const;

    // The scoring-item or the voting-item panel filled from `item` (a new
    // item carries the proposed number); "被评分对象" lists `groupNumbers`.
    void prepareItem(ItemKind kind, const RoundItem &item, const QStringList &groupNumbers = {});
    // The item as its panel holds it.
    RoundItem item() const;

    // Exactly one of the three panels shows.
    QWidget *questionPanel() const { return m_questionPanel; }
    ScoringItemPanel *scoringPanel() const { return m_scoringPanel; }
    VotingItemPanel *votingPanel() const { return m_votingPanel; }
    QWidget *shownPanel() const;

    QComboBox *groupBox() const { return m_group; }
    QLineEdit *numberEdit() const { return m_number; }
    QComboBox *typeBox() const { return m_type; }
    QComboBox *templateBox() const { return m_template; }
    QLineEdit *fileEdit() const { return m_file; }
    QuestionTextEditor *questionEditor() const { return m_question; }
    QuestionTextEditor *answerEditor() const { return m_answer; }

private:
    void rememberFonts(const QString &prefix, const QuestionTextEditor *editor) const;
    void restoreFonts(const QString &prefix, QuestionTextEditor *editor) const;
    void showPanel(QWidget *panel);

    const Settings &m_settings;
    QLabel *m_groupLabel;
    QComboBox *m_group;
    QLineEdit *m_number;
    QComboBox *m_type;
    QComboBox *m_template;
    QLineEdit *m_file;
    QuestionTextEditor *m_question;
    QuestionTextEditor *m_answer;
    QuestionRecord m_base;
    QWidget *m_questionPanel;
    ScoringItemPanel *m_scoringPanel;
    VotingItemPanel *m_votingPanel;
    ItemKind m_itemKind = ItemKind::Scoring;
};

} // namespace qs

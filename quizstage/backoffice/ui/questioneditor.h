#pragma once
// TF_ST: the editor dialog of the question bank ("题库及选项"). Its question
// panel edits one question: group, number, type, template, attached file,
// and the question and answer in rich-text editors whose formatting is for
// editing only (the bank stores plain text and the toolbar's font name,
// size and colour number). The dialog remembers the editors' last fonts in
// section ST_OP of the settings file.
#include "backoffice/questionbank.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QTextEdit;
class QLabel;

namespace qs {

class Dialogs;
class Settings;

// A rich-text editor with its toolbar: font name, size, colour number (the
// editor's colour table, each entry drawn in its colour), "是否启用",
// copy, cut, paste.
class QuestionTextEditor : public QWidget
{
    Q_OBJECT
public:
    QuestionTextEditor(const QString &caption, QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }
    QString plainText() const;
    void setPlainText(const QString &text);
    QuestionFonts fonts() const;
    void setFonts(const QuestionFonts &fonts);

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
};

} // namespace qs

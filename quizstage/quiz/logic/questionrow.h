#pragma once
// One row of the question screen's list: the round's columns (sttx) and the
// question's (question), as the screen shows them.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace qs {

// Media attached to a question (`tss`).
enum class MediaKind { None, Picture, Video, Sound, Presentation };
MediaKind mediaKindOf(const QString &tss);

struct QuestionRow
{
    qint64 id = 0; // question.id, the row that `haveselect` marks
    // From the round.
    QString roundName;  // sttx
    QString answerTime; // dtsj, "mm:ss"
    QString points;     // fz as text
    QString category;   // lb as text
    QString roundPpt;   // ppt
    // From the question.
    int number = 0;         // stno
    QString group;          // xz
    QString type;           // question kind, "单选题" …
    QString question;       // plain or rich text
    int questionSize = 0;   // question_size, 0 when not set
    QString fontName;       // Fonts_Name
    int fontSize = 0;       // Fonts_Size
    int fontColorIndex = 0; // Fonts_Color: entry of the editor's colour table
    bool ownFont = false;   // YesShow
    QString answer;
    QString answerFontName;                  // A_Fonts_Name
    int answerFontSize = 0;                  // A_Fonts_Size
    int answerColorIndex = 0;                // A_Fonts_Color
    bool answerOwnFont = false;              // A_YesShow
    QString mediaFile;                       // wenjian
    QString mediaKind = QStringLiteral("0"); // tss
    bool asked = false;                      // haveselect <> 0

    // Reads a row of the list query (columns named as in the tables).
    static QuestionRow fromRecord(const QSqlRecord &record);
};

// Reads the rows of one query: the columns are looked up by name once.
class QuestionRowReader
{
public:
    explicit QuestionRowReader(const QSqlRecord &columns);
    QuestionRow read(const QSqlRecord &row) const;
    // The query's current row (faster than through a record).
    QuestionRow read(const QSqlQuery &query) const;

private:
    template <typename Source> QuestionRow readFrom(const Source &source) const;
    enum Column {
        Id,
        Sttx,
        Dtsj,
        Fz,
        Lb,
        Ppt,
        Stno,
        Xz,
        Type,
        Question,
        QuestionSize,
        FontsName,
        FontsSize,
        FontsColor,
        YesShow,
        Answer,
        AFontsName,
        AFontsSize,
        AFontsColor,
        AYesShow,
        Wenjian,
        Tss,
        HaveSelect,
        ColumnCount
    };
    int m_index[ColumnCount];
};

// Points and times as the screen shows them: a REAL column without a
// fraction reads "10", with one "12.5".
QString pointsText(double value);

} // namespace qs

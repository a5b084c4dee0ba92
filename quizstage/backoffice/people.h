#pragma once
// The people of a contest as the back office keeps them: contestants
// (GroupName), judges (PingWei) and audience members with voting keypads
// (gz). A contestant's score rows are found by its number (XS_BSXM.bh1),
// never by its name; every wipe (score reset, audience clear, vote reset,
// import) copies the database first. Every value is a bound parameter.
#include "core/sheets/sheettable.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

struct ContestantRecord
{
    QString number;                       // groupno, digits
    QString name;                         // groupname
    QString base = QStringLiteral("100"); // jbscore, digits
    QString deviceId;                     // ID: handset and score display
    QString intro;                        // JIESHAO
    QString photo;                        // a chosen photo file; empty keeps the stored one
    double score = 0;                     // FenShu (read only)
};

struct JudgeRecord
{
    QString number;                       // BH, proposed
    QString name;                         // name
    QString keypad;                       // comID, digits
    QString factor = QStringLiteral("1"); // Jfxs
    QString intro;                        // JIESHAO
    QString photo;                        // as for contestants
};

struct AudienceRecord
{
    QString number; // bh, proposed
    QString name;   // name
    QString code;   // sf, digits
    QString keypad; // ComID, digits
};

// A photo as stored: the JPEG file's bytes (type 1) or the picture as a
// bitmap (type 2); nullopt for another kind of file or one that cannot be
// read.
struct StoredPhoto
{
    QByteArray data;
    int type = 0;
};
std::optional<StoredPhoto> storedPhoto(const QString &path);

namespace peoplemessages {
inline const QString kDigitsOnly = QStringLiteral("只能输入数字");
inline const QString kNumberTaken = QStringLiteral("编号不能重复");
inline const QString kAddContestantFailed = QStringLiteral("添加组失败，请重新添加！");
inline const QString kModifyContestantFailed = QStringLiteral("修改组失败，请重新添加！");
inline const QString kAddJudgeFailed = QStringLiteral("添加评委信息失败，请重新添加！");
inline const QString kModifyJudgeFailed = QStringLiteral("修改组失败，请重新添加！");
inline const QString kAddAudienceFailed = QStringLiteral("添加观众失败，请重新添加！");
inline const QString kModifyAudienceFailed = QStringLiteral("添加修改失败，请重新添加！");
inline const QString kImportRepeated = QStringLiteral("导入选手编号重复！");
inline const QString kNoRecord = QStringLiteral("无记录！");
inline const QString kConfirmDelete = QStringLiteral("确认删除吗？");
inline const QString kNoDevice = QStringLiteral("该选手无设备！");
inline const QString kBackupFailed = QStringLiteral("备份数据库失败！");
inline const QString kPhotoNote = QStringLiteral(
    "注意事项：\r\n    选手照片只能是\r\nBMP或JPEG两种格式。\r\n    先点击浏览按钮\r\n选图，按确定后才会\r\n保存照片。\r\n   ");
} // namespace peoplemessages

// What an audience import did: rows added, and the row (1-based, as the
// sheet numbers them) and message it stopped at.
struct AudienceImport
{
    int imported = 0;
    int stopRow = 0;
    QString message;
    QString note; // vote columns that could not be added (the import stands)
    bool ok() const { return message.isEmpty(); }
};

class PeopleStore
{
public:
    explicit PeopleStore(QSqlDatabase db);

    QList<ContestantRecord> contestants(QString *error = nullptr) const;
    QList<JudgeRecord> judges(QString *error = nullptr) const;
    QList<AudienceRecord> audience(QString *error = nullptr) const;
    // The numbers "添加" proposes: the largest number + 1, or 1.
    QString proposedJudgeNumber(QString *error = nullptr) const;
    QString proposedAudienceNumber(QString *error = nullptr) const;

    // Each returns false with the operator's message (empty for the silent
    // refusal of an empty contestant number) and writes nothing then.
    bool addContestant(const ContestantRecord &record, QString *message, QString *error = nullptr) const;
    // Rewrites the contestant numbered `record.number`; a new name is
    // carried to its score rows.
    bool modifyContestant(const ContestantRecord &record, QString *message, QString *error = nullptr) const;
    // The contestant and its score rows.
    bool removeContestant(const QString &number, QString *error = nullptr) const;
    // "成绩复位": FenShu := jbscore and no score rows, for every contestant.
    bool resetScores(QString *message, QString *error = nullptr) const;

    bool addJudge(const JudgeRecord &record, QString *message, QString *error = nullptr) const;
    bool modifyJudge(const JudgeRecord &record, QString *message, QString *error = nullptr) const;
    bool removeJudge(const QString &number, QString *error = nullptr) const;

    bool addAudience(const AudienceRecord &record, QString *message, QString *error = nullptr) const;
    bool modifyAudience(const AudienceRecord &record, QString *message, QString *error = nullptr) const;
    bool removeAudience(const QString &number, QString *error = nullptr) const;
    // Columns A-D of the rows after the heading, up to the first empty A;
    // a number already present stops the import, the rows before it stay.
    // A database failure keeps none of the sheet.
    AudienceImport importAudience(const SheetTable &sheet, QString *error = nullptr) const;
    // "清空数据": every member and every vote record.
    bool clearAudience(QString *message, QString *error = nullptr) const;
    // "数据复位": votes emptied, vote and score records deleted, FenShu :=
    // jbscore.
    bool resetVotes(QString *message, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};

} // namespace qs

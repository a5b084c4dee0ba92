#pragma once
// Record types shared by every screen.
#include <QColor>
#include <QString>

namespace qs {

// Buzzer, timing and sound settings (sections QDQ, JS_JM, TP).
struct TShengYin
{
    QString QDQ_XH;        // buzzer model, e.g. "KTB-50型抢答器"
    QString QDQ_COM;       // port of the buzzers or the keypad receiver, "COM1"
    QString TPQ_Com;       // ports of the voting keypad receivers, comma text
    QString TPQ_XH;        // voting keypad model
    QString QDQ_YBSY;      // sound: buzz-in started (the "3, 2, 1")
    QString QDQ_QDQSY;     // sound: buzz accepted
    QString QDQ_QDWXSY;    // sound: early (invalid) buzz
    QString QDQ_DTSJDSY;   // sound: answer time is up
    QString QDQ_JFTSY;     // sound: points added
    QString QDQ_JFTSY1;    // sound: points deducted
    QString QDQ_XS;        // answer time after a buzz, "mm:ss"
    QString QDQ_QDWLPD;    // early-buzz rule: "先判" or another value
    QString QDQ_QDFS;      // buzz-in procedure "1", "2" or "3"
    QString QDQ_ZKIDH;     // number of the host's handset
    QString JS_JM_JSFS;    // timing mode: "正计时" counts up
    QString JS_JM_DJSTS;   // warning time before the end, "mm:ss"
    QString JS_JM_DJSTSSY; // warning sound
    int QDQ_JSPH = 4;      // display unit of the timer and the buzzing contestant
    int QDQ_PMCS = 10;
    int QDQ_PMJG = 1;
    int QDQ_SSCS = 10;
    int QDQ_SSJG = 1;
    int QDQ_ZSSCS = 10;
    int QDQ_ZSSJG = 1;
    bool QDQ_Success = true; // accepted indication to the winning handset
    bool QDQ_Failure = true; // rejected indication
};

// Display attributes of one screen element.
struct TShuXing
{
    QString Picture;
    int ItemCount = 0;
    int Left = 0;
    int Top = 0;
    int RowGap = 0;
    int ColGap = 0;
    int DS = 0;
    int DJ = 0;
    int Rows = 0;
    int Cols = 0;
    int ButtonWidth = 0;
    int ButtonHeight = 0;
    QString FontName;
    int FontSize = 12;
    int FontColor = 0; // stored colour value, see colorFromStored()
    QString BoldText;
    bool Bold = false;
    bool Transparent = true;
    int BackColor = 0;
    bool Visible = true;
    int Kind = 0;
    int Width = 0;
    int Height = 0;
};

// Descriptor of one function module.
struct TGNMK
{
    QString BackPicture;
    QString BackSound;
    QString FName;
    QString GNMK;
    QString RoundName;
    QString AnswerTime;
    QString TimingMode;
    QString Spare;
    float Points = 0;
};

// The round and question being played.
struct stred
{
    QString RoundName;
    QString GroupFilter = QStringLiteral("1000");
    QString PickedNumber;
    QString QuestionType;
    QString Category;
    double ScoreRatio = 1.0;
    QString ScreenMode = QStringLiteral("NOT");
    QString PptFile;
    QString MediaKind = QStringLiteral("0");
    QString Points;
    QString AnswerTime;
    QString QuestionText;
    QString AnswerText;
    QString BuzzTime;
};

} // namespace qs

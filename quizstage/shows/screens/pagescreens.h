#pragma once
// The pages between rounds: TF_BSGZ ("比赛规则"), the rules as rich text
// over a picture, everything from the row of its title; TF_ZTXX
// ("中途休息窗口"), an intermission movie or video that loops (a Flash movie
// plays the video of its name), with a picture when nothing can play.
#include "core/ui/stagescreen.h"

class QTextBrowser;

namespace qs {

class VideoPanel;

class TF_BSGZ : public StageScreen
{
    Q_OBJECT
public:
    // Text scrolls by this many stage pixels a key press.
    static constexpr int kScrollStep = 10;

    explicit TF_BSGZ(StageContext &context, QWidget *parent = nullptr);

    // Opens the rules page of `title`.
    int inp(const QString &title);
    void prepare(const QString &title);

    QTextBrowser *viewer() const { return m_viewer; }
    QString backgroundFile() const { return m_backgroundFile; }
    int scrollPosition() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QTextBrowser *m_viewer = nullptr;
    QString m_backgroundFile;
};

class TF_ZTXX : public StageScreen
{
    Q_OBJECT
public:
    enum class Kind { Flash, Video };

    explicit TF_ZTXX(StageContext &context, Kind kind, QWidget *parent = nullptr);

    int INP(const QString &file);
    void prepare(const QString &file);

    VideoPanel *player() const { return m_player; }
    // What plays ("" when nothing can).
    QString playing() const { return m_playing; }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    Kind m_kind;
    VideoPanel *m_player = nullptr;
    QString m_playing;
};

} // namespace qs

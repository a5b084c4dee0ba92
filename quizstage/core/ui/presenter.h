#pragma once
// How stage screens are shown. Live: full screen, modal, returning when the
// screen closes. Tests and the tour put their own presenter in the context,
// so that no modal loop ever blocks them.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace qs {

class StageScreen;

class ScreenPresenter
{
public:
    virtual ~ScreenPresenter() = default;
    // Shows a screen modally; returns its result when it has closed.
    virtual int runModal(StageScreen &screen) = 0;
    // Shows the main window (not modal; the application's loop runs it).
    virtual void showMain(StageScreen &screen) = 0;
    // Shows an operator's window (the back office) modally; returns when it
    // has been closed.
    virtual void runWindow(QWidget &window) = 0;
};

class LivePresenter : public ScreenPresenter
{
public:
    int runModal(StageScreen &screen) override;
    void showMain(StageScreen &screen) override;
    void runWindow(QWidget &window) override;
};

// Records which screens were shown (by class name) and returns at once;
// `onModal`, when set, runs while the screen is "open" and gives the result.
class RecordingPresenter : public ScreenPresenter
{
public:
    int runModal(StageScreen &screen) override;
    void showMain(StageScreen &screen) override;
    // Records the window's class name and runs `onWindow`, if set.
    void runWindow(QWidget &window) override;

    QStringList shown;
    std::function<int(StageScreen &)> onModal;
    std::function<void(QWidget &)> onWindow;
};

} // namespace qs

#pragma once
// The question screen's links to the handsets, a thin user of the
// HandsetHub, opened with the screen and closed with it:
//   wired buzzers ("KTB-40型抢答器", "KTB-50型抢答器"): the serial port
//     QDQ_COM at the screen's speed, its bytes through the SerialDecoder;
//   keypads (the models the question screen binds): the keypad receiver on
//     QDQ_COM.
// The port is claimed from any other screen at once (the main window's
// score pass). Input comes out as signals on the UI thread, in arrival
// order. The two lamps: `linkLamp` (Shape1) red while a link is open;
// `deviceLamp` (Shape2) red after the last good device acknowledgement (a
// keypad link lights both).
#include "core/records.h"
#include "input/handsetevent.h"

#include <QObject>
#include <QSqlDatabase>
#include <memory>

namespace qs {

class Dialogs;
class GivenLinkFactory;
class HandsetHub;
class KeypadLink;
class PortRegistry;
class QtScheduler;
class SerialLink;
class SqlGroupDirectory;

class QuestionLinks : public QObject
{
    Q_OBJECT
public:
    QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs, std::unique_ptr<SerialLink> serial,
                  std::unique_ptr<KeypadLink> keypad, QObject *parent = nullptr);
    // The same on a given port registry (tests).
    QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs, std::unique_ptr<SerialLink> serial,
                  std::unique_ptr<KeypadLink> keypad, PortRegistry &ports, QObject *parent = nullptr);
    ~QuestionLinks() override;

    // Opens the link of the buzzer model (nothing for other models).
    void open();
    void close();
    // A new question is shown: unknown handsets are told once more.
    void newQuestion();

    bool linkLamp() const;
    bool deviceLamp() const;
    // Whether the lamps are shown at all (a failed keypad link hides them).
    bool lampsShown() const;

    HandsetHub &hub() const { return *m_hub; }
    SerialLink *serial() const;
    KeypadLink *keypad() const;

    static bool isKeypadBuzzerModel(const QString &model);

signals:
    // A decoded press of the wired buzzers: contestant number, or the host's unit.
    void serialPress(int number);
    void keypadBuzz(int handsetId);
    void keypadAnswer(int handsetId, const QString &keys);
    void keypadConfirmed(int unit, double value);
    void lampsChanged();

private:
    void onEvent(const HandsetEvent &event);

    TShengYin m_settings;
    std::unique_ptr<SqlGroupDirectory> m_groups;
    std::unique_ptr<GivenLinkFactory> m_factory;
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<HandsetHub> m_hub;
};

} // namespace qs

#pragma once
// The question screen's links to the handsets, opened with the screen and
// closed with it:
//   wired buzzers ("KTB-40型抢答器", "KTB-50型抢答器"): the serial port
//     QDQ_COM at the screen's speed, its bytes through the SerialDecoder;
//   keypads ("KTB-30型抢答器", "KTB-35型抢答器", "KTB-70表决器"): the keypad
//     receiver on QDQ_COM.
// Input comes out as signals on the UI thread, in arrival order. The two
// lamps: `linkLamp` (Shape1) red while a link is open; `deviceLamp` (Shape2)
// red after the last good device acknowledgement (a keypad link lights both).
#include "core/records.h"
#include "input/serialdecoder.h"

#include <QObject>
#include <QSqlDatabase>
#include <memory>

namespace qs {

class ContestantLookup;
class Dialogs;
class KeypadLink;
class SerialLink;
struct KeypadEvent;

class QuestionLinks : public QObject
{
    Q_OBJECT
public:
    QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs, std::unique_ptr<SerialLink> serial,
                  std::unique_ptr<KeypadLink> keypad, QObject *parent = nullptr);
    ~QuestionLinks() override;

    // Opens the link of the buzzer model (nothing for other models).
    void open();
    void close();

    bool linkLamp() const { return m_linkLamp; }
    bool deviceLamp() const { return m_deviceLamp; }
    // Whether the lamps are shown at all (a failed keypad link hides them).
    bool lampsShown() const { return m_lampsShown; }

    SerialLink *serial() const { return m_serial.get(); }
    KeypadLink *keypad() const { return m_keypad.get(); }

    static bool isKeypadBuzzerModel(const QString &model);

signals:
    // A decoded press of the wired buzzers: contestant number, or the host's unit.
    void serialPress(int number);
    void keypadBuzz(int handsetId);
    void keypadAnswer(int handsetId, const QString &keys);
    void keypadConfirmed(int unit, double value);
    void lampsChanged();

private:
    void onSerialBytes(const QByteArray &bytes);
    void onKeypadEvent(const KeypadEvent &event);
    void setLamps(bool link, bool device, bool shown);

    TShengYin m_settings;
    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<KeypadLink> m_keypad;
    std::unique_ptr<ContestantLookup> m_lookup;
    std::unique_ptr<SerialDecoder> m_decoder;
    bool m_linkLamp = false;
    bool m_deviceLamp = false;
    bool m_lampsShown = false;
};

} // namespace qs

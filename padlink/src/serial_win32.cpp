// Serial port on Windows: not implemented yet. Every operation reports a
// closed port, so CreateProtocolObj returns 0 and the program runs without
// keypads. A full version opens "\\.\COMn" overlapped, with one OVERLAPPED
// and manual-reset event for reading and one for writing, and waits on the
// read event together with the stop event in the receive thread.
#include "serial.h"

namespace padlink {

StopEvent::~StopEvent() = default;
bool StopEvent::create() { return false; }
void StopEvent::close() { }
void StopEvent::set() { }
void StopEvent::reset() { }

CSerial::~CSerial() = default;
bool CSerial::open(const std::string &, int) { return false; }
void CSerial::close() { }
bool CSerial::isOpen() const { return false; }
int CSerial::SendData(const uint8_t *, int) { return 0; }
int CSerial::bytesWaiting() const { return 0; }
int CSerial::read(uint8_t *, int, int) { return 0; }
CSerial::WaitResult CSerial::waitForData(const StopEvent &) { return WaitResult::Failed; }
int CSerial::readAvailable(uint8_t *, int) { return -1; }
void CSerial::discardInput() { }

} // namespace padlink

#pragma once
// One owner per handset port in the program. A hub claims a port before it
// opens it; the newest claimant owns the port at once: the owner before it
// is told to let go (it closes its link and holds its send queue) and is
// given the port back when the newer claimant releases it. So a question
// screen opened while the main window's score pass runs gets its buzzers
// at once, and the pass carries on (or gives up) after it.
#include <QHash>
#include <QList>
#include <QString>

namespace qs {

class PortClaimant
{
public:
    virtual ~PortClaimant() = default;
    // Another claimant took `port`: close it now.
    virtual void portTaken(const QString &port) = 0;
    // The newer claimant released `port`: it is yours again.
    virtual void portReturned(const QString &port) = 0;
};

class PortRegistry
{
public:
    PortRegistry() = default;
    PortRegistry(const PortRegistry &) = delete;
    PortRegistry &operator=(const PortRegistry &) = delete;

    // The program's registry (the UI thread's).
    static PortRegistry &shared();

    // "com3 " and "COM3" are one port; device paths are taken as they are.
    static QString key(const QString &port);

    // `who` owns `port` from now on; the previous owner is told first.
    void claim(const QString &port, PortClaimant *who);
    // `who` gives `port` up (and stops waiting for it); when it was the
    // owner, the claimant before it gets the port back.
    void release(const QString &port, PortClaimant *who);
    // Every port `who` claimed (a hub that is destroyed).
    void releaseAll(PortClaimant *who);

    PortClaimant *owner(const QString &port) const;
    bool isOwner(const QString &port, const PortClaimant *who) const { return owner(port) == who; }

private:
    QHash<QString, QList<PortClaimant *>> m_claims; // port -> claimants, owner last
};

} // namespace qs

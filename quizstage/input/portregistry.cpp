/*
 * Keeps, per normalized port key, a list of claimants with the current owner last. Claim moves a
 * claimant to the end and tells the displaced owner portTaken; release removes it and, if it was
 * the owner, tells the new last claimant portReturned. The callbacks run synchronously inside
 * claim and release, after the list has already been updated.
 */
#include "portregistry.h"

namespace qs {

PortRegistry &PortRegistry::shared()
{
    static PortRegistry registry;
    return registry;
}

QString PortRegistry::key(const QString &port)
{
    const QString t = port.trimmed();
    // Device paths keep their case; any other name is upper-cased, so " com3" and "COM3" both give
    // "COM3".
    return t.startsWith(QLatin1Char('/')) ? t : t.toUpper();
}

void PortRegistry::claim(const QString &port, PortClaimant *who)
{
    if (!who)
        return;
    const QString k = key(port);
    QList<PortClaimant *> &claims = m_claims[k];
    // Claiming again while already the owner does nothing, so an owner is never told to give up
    // its own port.
    if (!claims.isEmpty() && claims.last() == who)
        return;
    // A claimant that was waiting lower in the list moves to the end instead of being listed
    // twice.
    claims.removeAll(who);
    PortClaimant *previous = claims.isEmpty() ? nullptr : claims.last();
    claims.append(who);
    if (previous)
        previous->portTaken(port);
}

void PortRegistry::release(const QString &port, PortClaimant *who)
{
    const QString k = key(port);
    auto it = m_claims.find(k);
    if (it == m_claims.end())
        return;
    // This is decided before removal: only the owner leaving hands the port on, while a waiting
    // claimant leaves silently.
    const bool wasOwner = !it->isEmpty() && it->last() == who;
    it->removeAll(who);
    if (it->isEmpty()) {
        m_claims.erase(it);
        return;
    }
    if (wasOwner) {
        PortClaimant *next = it->last();
        next->portReturned(port);
    }
}

void PortRegistry::releaseAll(PortClaimant *who)
{
    QStringList ports;
    for (auto it = m_claims.cbegin(); it != m_claims.cend(); ++it) {
        if (it->contains(who))
            ports << it.key();
    }
    for (const QString &p : ports)
        release(p, who);
}

PortClaimant *PortRegistry::owner(const QString &port) const
{
    const auto it = m_claims.constFind(key(port));
    return it == m_claims.cend() || it->isEmpty() ? nullptr : it->last();
}

} // namespace qs

#pragma once

// Readers of the data embedded in the program (Qt resources under ":/KALVORA/<TYPE>/<NAME>").
// Names and types are looked up without regard to case; a missing resource raises EKalvora.

#include <QByteArray>
#include <QString>

#include "util/HashList.h"

namespace Resource {

class TCustomResource {
public:
    TCustomResource(const QString &name, const QString &type);
    virtual ~TCustomResource() = default;

    const char *Data() const { return m_bytes.constData(); }
    qsizetype Size() const { return m_bytes.size(); }
    const QByteArray &Bytes() const { return m_bytes; }

    static QString PathOf(const QString &name, const QString &type);
    // Raises EKalvora, as reading would, when the resource is not there; reads nothing.
    static void Require(const QString &name, const QString &type);

private:
    QByteArray m_bytes;
};

class TRcData final : public TCustomResource {
public:
    explicit TRcData(const QString &name) : TCustomResource(name, QStringLiteral("RC_DATA")) {}
};

class TBinary final : public TCustomResource {
public:
    explicit TBinary(const QString &name) : TCustomResource(name, QStringLiteral("BINARY")) {}
};

// A text resource in code page 1252.
class TString final : public TCustomResource {
public:
    explicit TString(const QString &name);
    const FString &Text() const { return m_text; }

private:
    FString m_text;
};

} // namespace Resource

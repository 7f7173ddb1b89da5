#pragma once

// The program's version block: a small table of strings per translation (language and code
// page), embedded in the program and readable from a file in the same format:
//
//   KALVORA-VERSIONSBLOCK
//   Translation=040704e4
//   [040704e4]
//   ProductName=Kalvora
//   ...
// A file without such a block gives empty values.

#include <QMap>
#include <QString>
#include <QVector>

class TVersionsInfo {
public:
    TVersionsInfo();

    void Load(const QString &file);
    void LoadFromBytes(const QByteArray &bytes);
    QString Value(const QString &key) const;

    QString ProductName() const { return Value(QStringLiteral("ProductName")); }
    QString ProductVersion() const { return Value(QStringLiteral("ProductVersion")); }
    QString LegalCopyright() const { return Value(QStringLiteral("LegalCopyright")); }

    quint16 Language() const { return m_language; }
    quint16 CodePage() const { return m_codePage; }
    const QVector<quint32> &Translations() const { return m_translations; }

private:
    QByteArray m_block;
    quint16 m_language = 0;
    quint16 m_codePage = 0;
    QVector<quint32> m_translations;
    QMap<QString, QString> m_strings; // "\StringFileInfo\llllcccc\Key" -> value
};

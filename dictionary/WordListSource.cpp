#include "dictionary/WordListSource.h"

#include <string>

#include "platform/Codec.h"
#include "util/Cp1252.h"

std::vector<TListColumn> WordListColumns(const QString &firstCaption, const QString &firstAccepted,
                                         int firstMinimumWidth, int triangleMinimumWidth) {
    TListColumn text{firstCaption, firstAccepted, {QStringLiteral("*")}};
    TListColumn chain{QStringLiteral("Quersumme"), QStringLiteral("*?0123456789 /"), {QStringLiteral("*")}};
    TListColumn triangle{QStringLiteral("Goldenes Dreieck"), QStringLiteral("*?123456789"), {QStringLiteral("*")}};
    TListColumn target{QStringLiteral("Ziel-Zahl"), QStringLiteral("*?123456789"), {QStringLiteral("*")}};
    for (char c = 'A'; c <= 'Z'; ++c)
        text.entries << QString(QLatin1Char(c)) + u'*';
    for (char d = '1'; d <= '9'; ++d) {
        chain.entries << u'*' + QString(QLatin1Char(d));
        triangle.entries << QString(QLatin1Char(d)) + u'*';
        target.entries << QString(QLatin1Char(d));
    }
    text.minimumWidth = firstMinimumWidth;
    chain.maxLength = 20;
    chain.selectedEntry = 0;
    triangle.maxLength = 2;
    triangle.minimumWidth = triangleMinimumWidth;
    triangle.reachesRight = true;
    target.maxLength = 1;
    target.pickOnly = true;
    target.selectedEntry = 0;
    target.reachesRight = true;
    return {text, chain, triangle, target};
}

QString TWordListSource::Text(int row, int column) const {
    const TWoerterbuch::TWort &w = *m_sorted[static_cast<size_t>(row)];
    switch (column) {
    case 0: return Codec::ToQ(w.Text);
    case 1: return Codec::ToQ(w.NumberChain);
    case 2: return Codec::ToQ(w.GoldenTriangle);
    default: return QString::number(w.TargetNumber);
    }
}

FString TWordListSource::FilterValue(int row, int column) const {
    const TWoerterbuch::TWort &w = *m_sorted[static_cast<size_t>(row)];
    switch (column) {
    case 0: return Cp1252::ToUpper(w.Text);
    case 1: return w.NumberChain;
    case 2: return w.GoldenTriangle.Length() > 2 ? FString(w.GoldenTriangle.Data(), 2) : w.GoldenTriangle;
    default: return FString(std::to_string(w.TargetNumber).c_str());
    }
}

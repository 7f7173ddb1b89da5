/*
 * Decides whether a pyramid request is a date or time: a known row type decides, otherwise the
 * text's form.
 */
#include "app/DocumentHost.h"

#include "charts/InputRules.h"
#include "platform/Codec.h"

bool TDocumentHost::IsDateKind(const TPyramidRequest &request) {
    if (request.rowType >= 0)
        return request.rowType == static_cast<int>(TTitleType::Date) ||
               request.rowType == static_cast<int>(TTitleType::Time);
    return InputRules::IsDateOrTimeText(Codec::FromQ(request.text));
}

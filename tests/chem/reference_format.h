#pragma once

#include "chem/format.h"

namespace chem::reference {

// FormatWithUncertainty by its steps on written picture texts, for comparison.
FormattedValue FormatByWrittenPictures(double value, double uncertainty, float targetColumn,
                                       char decimalChar);

}  // namespace chem::reference

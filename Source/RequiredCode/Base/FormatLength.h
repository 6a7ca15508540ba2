// Format-length estimation: an upper bound of the length of a printf-style text, worked out
// from the format and its arguments before anything is formatted.
#pragma once

#include <stdarg.h>

// One pass over the format, no allocation. The argument list is walked in the order of the
// conversions and is not consumed (a copy is walked).
unsigned int EstimateFormattedLength(const char* format, va_list arguments);

// The silent start-up exercise of the estimator; answers the sum of the estimates.
int FormatLengthSelfTest(void* record);

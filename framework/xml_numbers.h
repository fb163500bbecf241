#pragma once
// Numbers in the attributes of the library's XML files (presets, the parameter lists of
// the overlay definitions, the language file), read and written the same way whatever
// locale the process runs in: the files are a stored format, and a host that sets a
// locale with a decimal comma must still read "0.25" as a quarter and write one as
// "0.250000".

#include <string>

// The longest leading integer of text as the C library's atoi reads it (blanks, an
// optional sign, decimal digits), held at the range of long long; 0 for null text or text
// without a number.
long long ReadXmlInteger(const char* text);

// The longest leading number of text as the C library's atof reads it in the "C" locale:
// blanks, an optional sign, then decimal digits with a '.' point and an 'e' exponent,
// hexadecimal digits after "0x" with a 'p' exponent, "inf", "infinity" or "nan". A number
// beyond the range of double reads as infinite, one too small for it as zero; null text or
// text without a number reads as 0.
double ReadXmlDecimal(const char* text);

// value with six digits after the point, as the C library's "%f" gives it in the "C"
// locale ("nan", "inf" and "-inf" for the values that are not finite).
std::string FormatXmlDecimal(double value);

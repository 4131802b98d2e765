#pragma once
// Names for the cases of parameterised tests, made of their values, so that test lists and
// CTest show "errors300" rather than the bytes of a struct. A name may only hold letters,
// digits and '_': -0.25 is written "minus0_25".
#include <cstdio>
#include <string>

inline std::string CaseNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-') {
            name += "minus";
        } else if (*c == '.') {
            name += '_';
        } else if (*c != '+') {
            name += *c;
        }
    }
    return name;
}

inline std::string CaseHex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

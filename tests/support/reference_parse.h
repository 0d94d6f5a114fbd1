#pragma once

#include <QChar>
#include <QString>

// A slow, exact reading of a field's text, written from the grammar alone so that the fast
// reader can be checked against it: the text is walked character by character, and the value
// M·10^E is rounded with big-integer arithmetic, never through the C library.
enum class ReferenceVerdict { Value, NotValid, Overflow };

struct ReferenceResult {
    ReferenceVerdict Verdict = ReferenceVerdict::NotValid;
    double Value = 0;
};

// Longer texts cost more than a fuzz run can afford; they are not judged.
inline constexpr qsizetype ReferenceMaxLength = 400;

ReferenceResult ReferenceParse(const QString &text, QChar decimalSeparator);

// ParseNumber against the exact reference: the same verdict, the same message and the same
// double, bit for bit, with either decimal separator.
#include "errors.h"
#include "plot_settings.h"
#include "reference_parse.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// What one parse came to, in a form shared by ParseNumber and the reference so that the two can be
// compared. Value counts only when Verdict is Value, and Message stays empty then.
struct Outcome {
    ReferenceVerdict Verdict = ReferenceVerdict::NotValid;
    double Value = 0;
    QString Message;
};

QString Describe(const Outcome &outcome)
{
    switch (outcome.Verdict) {
    case ReferenceVerdict::Value:
        // Seventeen digits tell any two finite doubles apart, and the bits, padded to 16 hex
        // digits, settle the rest: 0.1 gives 0.10000000000000001 and 3fb999999999999a.
        return QStringLiteral("value %1 (bits %2)")
            .arg(outcome.Value, 0, 'g', 17)
            .arg(std::bit_cast<quint64>(outcome.Value), 16, 16, QLatin1Char('0'));
    case ReferenceVerdict::NotValid:
        return QStringLiteral("EConvertError '%1'").arg(outcome.Message);
    case ReferenceVerdict::Overflow:
        return QStringLiteral("EOverflow '%1'").arg(outcome.Message);
    }
    return {};
}

// The text goes out as hex because a NUL in it would end the %s early and look-alike characters
// would not show.
[[noreturn]] void Fail(const QString &text, QChar separator, const QString &what)
{
    std::fprintf(stderr, "ParseNumber mismatch, separator '%c', text (UTF-8 hex) %s:\n  %s\n",
                 char(separator.unicode()), text.toUtf8().toHex().constData(), qPrintable(what));
    std::abort();
}

// Turns ParseNumber's exceptions into verdicts. Handlers are tried in order, so the general one
// stays last and sees only what the two above let through; it ends the run.
Outcome Parse(const QString &text, QChar separator)
{
    try {
        return {ReferenceVerdict::Value, ParseNumber(text, separator), {}};
    } catch (const EConvertError &error) {
        return {ReferenceVerdict::NotValid, 0, error.Message()};
    } catch (const EOverflow &error) {
        return {ReferenceVerdict::Overflow, 0, error.Message()};
    } catch (const Exception &error) {
        Fail(text, separator, QStringLiteral("unexpected error type: %1").arg(error.Message()));
    }
}

void Check(const QString &text, QChar separator)
{
    const Outcome got = Parse(text, separator);
    // A single arg() does not scan what it inserted, so a "%1" inside the text stays as it is.
    const QString notValidMessage = QStringLiteral("'%1' is not a valid floating point value").arg(text);
    if (got.Verdict == ReferenceVerdict::NotValid && got.Message != notValidMessage)
        Fail(text, separator, QStringLiteral("message '%1'").arg(got.Message));
    if (got.Verdict == ReferenceVerdict::Overflow && got.Message != QLatin1String("Floating point overflow"))
        Fail(text, separator, QStringLiteral("message '%1'").arg(got.Message));
    // Longer texts are not given to the reference; for them only the messages above are checked.
    if (text.size() > ReferenceMaxLength)
        return;

    const ReferenceResult reference = ReferenceParse(text, separator);
    Outcome expected{reference.Verdict, reference.Value, {}};
    if (expected.Verdict == ReferenceVerdict::NotValid)
        expected.Message = notValidMessage;
    else if (expected.Verdict == ReferenceVerdict::Overflow)
        expected.Message = QStringLiteral("Floating point overflow");
    // Comparing bits keeps 0.0 and -0.0 apart, which == would not. Messages need no comparing
    // here, as the checks above already held them to the same wording.
    const bool same = got.Verdict == expected.Verdict
                      && (got.Verdict != ReferenceVerdict::Value
                          || std::bit_cast<quint64>(got.Value) == std::bit_cast<quint64>(expected.Value));
    if (!same)
        Fail(text, separator, QStringLiteral("expected %1, got %2").arg(Describe(expected), Describe(got)));
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // UTF-8, so that non-ASCII digits, NULs and other look-alikes reach the reader too
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Each text is read under both separators, so "1,5" meets the comma once as the decimal
    // separator and once as an ordinary character.
    Check(text, u'.');
    Check(text, u',');
    return 0;
}

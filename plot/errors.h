#pragma once
// The program's errors: one base type that carries the message, and its four kinds.

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

// The one error type every refusal of the program travels as; the error box shows Message().
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    QString Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;   // kept so that what() can hand out a pointer that stays valid
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A value beyond the double range.
class EOverflow : public Exception {
public:
    using Exception::Exception;
};

// The chart refuses a value for one of its axes.
class AxisException : public Exception {
public:
    using Exception::Exception;
};

// A sine walk that would never end or would yield more points than memory can hold.
class ESamplingRefused : public Exception {
public:
    using Exception::Exception;
};

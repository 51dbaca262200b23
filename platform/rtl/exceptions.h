#pragma once
// The runtime's exception hierarchy. Every error the program raises on purpose derives from
// Exception, so a handler can show Message() in the standard exception box.

#include <QString>
#include <QByteArray>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}
    ~Exception() override = default;

    QString Message() const { return FMessage; }
    void SetMessage(const QString& message) { FMessage = message; FUtf8 = message.toUtf8(); }
    const char* what() const noexcept override { return FUtf8.constData(); }
    virtual const char* ClassName() const { return "Exception"; }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define RTL_DECLARE_EXCEPTION(Name, Parent)                                    \
    class Name : public Parent {                                               \
    public:                                                                    \
        using Parent::Parent;                                                  \
        const char* ClassName() const override { return #Name; }               \
    };

// The silent exception: handlers that reach the exception box ignore it.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    explicit EAbort(const QString& message) : Exception(message) {}
    const char* ClassName() const override { return "EAbort"; }
};

RTL_DECLARE_EXCEPTION(EConvertError, Exception)
RTL_DECLARE_EXCEPTION(EDatabaseError, Exception)
RTL_DECLARE_EXCEPTION(EListError, Exception)
RTL_DECLARE_EXCEPTION(EStringListError, EListError)
RTL_DECLARE_EXCEPTION(EComponentError, Exception)
RTL_DECLARE_EXCEPTION(EInOutError, Exception)
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception)
RTL_DECLARE_EXCEPTION(EInvalidArgument, Exception)
RTL_DECLARE_EXCEPTION(EMathError, Exception)
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError)
RTL_DECLARE_EXCEPTION(EOverflow, EMathError)

// Raises EAbort: ends the current operation without a message.
[[noreturn]] void Abort();

// What a person is told of any exception: our own exception's message, "Out of memory" for a
// failed allocation, a standard exception's own text, else "Unknown error".
QString ExceptionText(std::exception_ptr error);

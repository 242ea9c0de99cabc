#pragma once

#include <QString>
#include <utility>

// What kind of trouble ended an action, so that a caller can choose its words and its exit status
// without reading the message.
enum class ErrorKind {
    NotFound, // what was asked for is not there
    Refused,  // not done on purpose: not ours, too new, cancelled, not allowed
    Busy,     // another program or connection holds what was needed
    Damaged,  // the data is broken or incomplete
    Conflict, // another row already holds a value that must be unique
    Io,       // reading or writing failed
};

// The outcome of an action: success, or the kind of failure and its reason for the operator.
class Status {
public:
    static Status success() { return Status(); }
    // A failure of a database statement or a file, as the engine or the system told it.
    static Status failure(QString reason) { return failure(ErrorKind::Io, std::move(reason)); }
    static Status failure(ErrorKind kind, QString reason) {
        Status s;
        s.m_failed = true;
        s.m_kind = kind;
        s.m_error = std::move(reason);
        return s;
    }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Meaningful only for a failure.
    ErrorKind kind() const { return m_kind; }
    bool is(ErrorKind kind) const { return m_failed && m_kind == kind; }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    ErrorKind m_kind = ErrorKind::Io;
    QString m_error;
};

// A value read from the store, or the reason reading it failed.
template <typename T> class Result {
public:
    Result(T value) : m_value(std::move(value)) {} // NOLINT: implicit on purpose, `return value;`
    Result(Status failure) : m_status(std::move(failure)) {}

    bool ok() const { return m_status.ok(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_status.error(); }
    ErrorKind kind() const { return m_status.kind(); }
    bool is(ErrorKind kind) const { return m_status.is(kind); }
    const Status& status() const { return m_status; }
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }

private:
    T m_value{};
    Status m_status;
};

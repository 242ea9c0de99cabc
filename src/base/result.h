#pragma once

#include <QString>
#include <utility>

// The outcome of a store action: success, or the reason it failed as the database gave it.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString reason) {
        Status s;
        s.m_failed = true;
        s.m_error = std::move(reason);
        return s;
    }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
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
    const Status& status() const { return m_status; }
    const T& value() const { return m_value; }
    T& value() { return m_value; }
    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }

private:
    T m_value{};
    Status m_status;
};

#pragma once

#include <QString>

namespace hemlun {

// A password set from now on (a new account's, or a changed one; in a window or a command) has at
// least this many characters once the account rules have normalised it. Passwords set before keep
// working.
constexpr int kShortestPassword = 8;

// "密码至少需要8个字符" when `password` is too short to be set; empty text otherwise.
inline QString newPasswordProblem(const QString& password) {
    if (password.size() < kShortestPassword)
        return QStringLiteral("密码至少需要%1个字符").arg(kShortestPassword);
    return QString();
}

} // namespace hemlun

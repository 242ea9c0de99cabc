#pragma once

#include <QString>
#include <functional>

// The window's wait for a server that is slow to answer (a lock another workstation holds, a
// stopped server): a small window "正在等待数据库服务器…" (or what `why` says is waited for, once
// known) with a busy bar and 取消, while every window keeps painting. Returns when `answered` is true (looked
// at whenever `socket` has something to read, and a few times a second) or the operator pressed 取消 (false).
// Input to the other windows waits meanwhile, so nothing else is started on the same connection.
bool waitForServer(int socket, const std::function<bool()>& answered, const std::function<QString()>& why);

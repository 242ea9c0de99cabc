#pragma once

#include <QString>

namespace hemlun {

// The first letters of a name as a clerk types them to find it: 中国建筑 → "ZGJZ". A Chinese
// character gives the first letter of its reading; a Latin letter or digit stands for itself
// (capitalised); anything else (spaces, brackets, punctuation, characters without a known reading)
// gives nothing.
QString pinyinInitials(const QString& name);

} // namespace hemlun

#pragma once

#include <QString>

namespace hemlun {

// The first letters of a name as a clerk types them to find it: 中国建筑 → "ZGJZ". A Chinese
// character gives the first letter of its reading; a Latin letter or digit stands for itself
// (capitalised); anything else (spaces, brackets, punctuation, characters without a known reading)
// gives nothing.
QString pinyinInitials(const QString& name);

// The letter one character gives in pinyinInitials (a capital or a digit), or 0 when it gives none.
char pinyinInitial(char32_t c);

} // namespace hemlun

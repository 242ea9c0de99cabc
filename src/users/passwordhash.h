#pragma once

#include "base/result.h"

#include <QString>

// Salted password hashes (libsodium crypto_pwhash_str, Argon2id). The interactive limits keep a
// login under a second on a modest machine while still costing an attacker memory per guess.
namespace passwordhash {

// The encoded hash of `password`, salt and parameters included; fails only when the machine cannot
// spare the memory the hash needs.
Result<QString> hash(const QString& password);

// True when `password` is the one `stored` was made from. A stored text that is not a hash of ours
// (empty, clear text, damaged) never matches.
bool verify(const QString& stored, const QString& password);

} // namespace passwordhash

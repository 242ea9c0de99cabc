#pragma once

#include "base/result.h"

#include <QString>

// Salted password hashes (libsodium crypto_pwhash_str, Argon2id). The interactive limits keep a
// login under a second on a modest machine while still costing an attacker memory per guess.
namespace passwordhash {

// What a stored hash may ask of a login try. A stored hash names its own cost, so a crafted row
// could otherwise take a gigabyte or hours per try. This program writes 64 MiB and 2 passes; the
// limits allow twice the memory and twice the passes, at most four times the work of our own hash
// (about a second on a slow machine), with room for a stronger setting later.
constexpr quint64 kMaxMemoryKiB = 128 * 1024;
constexpr quint64 kMaxPasses = 4;

// The encoded hash of `password`, salt and parameters included; fails only when the machine cannot
// spare the memory the hash needs.
Result<QString> hash(const QString& password);

// True when `stored` has the form this program writes (Argon2id, one lane, our salt and hash
// lengths) and asks for no more than the limits above: only such a hash is ever computed.
bool isOurs(const QString& stored);

// True when `password` is the one `stored` was made from. A stored text that is not a hash of ours
// (empty, clear text, damaged, another algorithm, beyond the limits) never matches and costs
// nothing to refuse.
bool verify(const QString& stored, const QString& password);

} // namespace passwordhash

#pragma once

#include "base/numbertext.h"

#include <QString>
#include <QValidator>

class QLineEdit;

// A number field takes full-width digits, point and signs (hemlun::asciiNumberText) as the ASCII
// characters they stand for, converted as they are typed, so that the field holds a number the
// pricing rules read.

class AsciiNumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Converts, never refuses: what is no number is the field's handlers' to say.
    State validate(QString& input, int& pos) const override;
};

// Makes `field` convert full-width digits, point and minus as they are typed or set.
void acceptFullWidthNumbers(QLineEdit* field);

// Digits only, full-width ones converted: anything else typed or pasted is refused whole.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

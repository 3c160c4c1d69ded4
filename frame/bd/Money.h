#pragma once
// Fixed-point currency: four decimals held in a 64-bit integer, the same scale as the
// database's NUMERIC(18,4). Never goes through a double on its way in or out.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kFactor = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw) { Money m; m.raw_ = raw; return m; }
    static constexpr Money fromUnits(int64_t units) { return fromRaw(units * kFactor); }
    static constexpr Money fromCents(int64_t cents) { return fromRaw(cents * 100); }
    // Exact value of a number with `scale` decimals (the database's scaled integers).
    static Money fromScaled(int64_t value, int scale);
    // Parses "1234.5", "-1.234,56", "1,5" ... with the given separators; nullopt when not a number
    // or more than four decimals would be lost (those are rounded half away from zero).
    static std::optional<Money> parse(const QString& text, QChar decimal = '.', QChar thousands = QChar());
    // For literals in code and tests: Money::of("12.34"). Throws std::invalid_argument.
    static Money of(const char* text);
    // Only for values that arrive as floating point from outside (a spreadsheet cell, a
    // FLOAT column): rounded to four decimals, halves away from zero.
    static Money fromDouble(double v);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / kFactor; }
    // Whole cents, truncated toward zero (the "whole cents" comparisons of the program).
    constexpr int64_t cents() const { return raw_ / 100; }
    // Value with `scale` decimals as an integer (for a NUMERIC(p,scale) parameter), rounded.
    int64_t toScaled(int scale) const;

    // Rounds to n decimals (0..4), halves away from zero.
    Money rounded(int decimals = 2) const;
    // Cuts to n decimals, toward zero.
    Money truncated(int decimals = 2) const;

    // Plain text with a "." and exactly `decimals` decimals (rounded), no thousands separator.
    QString toString(int decimals = 2) const;

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }
    constexpr Money abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }

    constexpr Money operator-() const { return fromRaw(-raw_); }
    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr Money operator*(int64_t n) const { return fromRaw(raw_ * n); }
    // Product by another fixed-point value (a coefficient, a percentage already divided by
    // 100...), the result rounded to four decimals, halves away from zero.
    Money operator*(Money o) const;
    // Exact quotient rounded to four decimals, halves away from zero. Throws on zero.
    Money operator/(int64_t n) const;
    Money operator/(Money o) const;
    // this * numerator / denominator in one step (a share of a total), rounded to 4 decimals.
    Money scaled(Money numerator, Money denominator) const;

    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    int64_t raw_ = 0;
};

Q_DECLARE_METATYPE(Money)

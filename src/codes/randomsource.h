#pragma once

#include <QList>

#include <random>

namespace hemlun {

// The random values behind the cipher area and the check code. Injectable so that a test can
// fix the characters that a generator produces.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Called once at the start of every generation: each press gives independent characters.
    virtual void reseedFromClock() = 0;

    // Uniform in [0, 1), with single precision (the value is always exactly a float).
    virtual double nextUnit() = 0;
};

// The source the program uses: a Mersenne Twister seeded from the clock on every reseed.
class ClockRandomSource : public RandomSource {
public:
    ClockRandomSource();
    void reseedFromClock() override;
    double nextUnit() override;

private:
    std::mt19937 m_engine;
};

// A fixed sequence of values for tests. Each value is rounded to single precision when drawn;
// after the last value the sequence starts over. Reseeding does not restart it, so a second
// generation continues where the first one stopped.
class ScriptedRandomSource : public RandomSource {
public:
    explicit ScriptedRandomSource(QList<double> values);

    // The value that makes randomCharacter pick the character at `index` of an alphabet of `length`.
    static double valueForIndex(int index, int length);

    void reseedFromClock() override;
    double nextUnit() override;

    int reseedCount() const { return m_reseeds; }
    int drawCount() const { return m_draws; }

private:
    QList<double> m_values;
    int m_reseeds = 0;
    int m_draws = 0;
};

} // namespace hemlun

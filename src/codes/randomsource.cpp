#include "codes/randomsource.h"

#include <atomic>
#include <chrono>

namespace hemlun {

ClockRandomSource::ClockRandomSource() {
    reseedFromClock();
}

void ClockRandomSource::reseedFromClock() {
    // The counter keeps two reseeds within one clock tick apart.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<unsigned>(ticks), static_cast<unsigned>(ticks >> 32), counter++};
    m_engine.seed(seed);
}

double ClockRandomSource::nextUnit() {
    // 24 random bits fill a float's mantissa exactly, so the value can never round up to 1.
    return static_cast<float>(m_engine() >> 8) * (1.0f / 16777216.0f);
}

ScriptedRandomSource::ScriptedRandomSource(QList<double> values) : m_values(std::move(values)) {}

double ScriptedRandomSource::valueForIndex(int index, int length) {
    return (index + 0.5) / length;
}

void ScriptedRandomSource::reseedFromClock() {
    ++m_reseeds;
}

double ScriptedRandomSource::nextUnit() {
    if (m_values.isEmpty())
        return 0.0;
    const double value = m_values.at(m_draws % m_values.size());
    ++m_draws;
    return static_cast<float>(value);
}

} // namespace hemlun

#pragma once

#include <QString>
#include <array>
#include <deque>
#include <optional>

namespace panel {

// What the two colour groups show: the six sliders, the two code boxes and the two name
// labels, the background's first.
struct ColourState
{
    std::array<int, 6> sliders{};
    std::array<QString, 2> codes;
    std::array<QString, 2> names;

    friend bool operator==(const ColourState &, const ColourState &) = default;
};

// Whether the groups now show a step of their own since they were last settled. A code
// box still being typed in (fewer than six characters) is no step: only the code it
// completes is, together with what that code moved.
bool isNewStep(const ColourState &now, const ColourState &settled);

// The colours' undo and redo: the states before each step, and after each undone one.
// Only the colours: the text boxes keep their own undo, and nothing of it is saved.
class ColourHistory
{
public:
    // The most steps kept; the oldest go first.
    static constexpr std::size_t Capacity = 1000;

    // A step was taken from the state given; what could be redone is gone.
    void record(const ColourState &before);
    // The state to go back to, with the current one kept for redo; nothing at the start.
    std::optional<ColourState> undo(const ColourState &current);
    // The state an undo left, with the current one kept for undo; nothing at the end.
    std::optional<ColourState> redo(const ColourState &current);

    std::size_t undoSteps() const { return m_undo.size(); }
    std::size_t redoSteps() const { return m_redo.size(); }

private:
    std::deque<ColourState> m_undo;
    std::deque<ColourState> m_redo;
};

} // namespace panel

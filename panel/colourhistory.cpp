#include "panel/colourhistory.h"

#include "css/hexcode.h"

namespace panel {

namespace {

// A step from one history to the other: the state the last entry of `from` holds, with
// the current one kept in `to` for the way back.
std::optional<ColourState> step(std::deque<ColourState> &from, std::deque<ColourState> &to,
                                const ColourState &current)
{
    if (from.empty())
        return std::nullopt;
    ColourState state = std::move(from.back());
    from.pop_back();
    to.push_back(current);
    return state;
}

} // namespace

bool isNewStep(const ColourState &now, const ColourState &settled)
{
    if (now.sliders != settled.sliders || now.names != settled.names)
        return true;
    for (std::size_t i = 0; i < now.codes.size(); ++i) {
        if (now.codes[i] != settled.codes[i] && now.codes[i].size() >= css::HexCodeLength)
            return true;
    }
    return false;
}

void ColourHistory::record(const ColourState &before)
{
    m_undo.push_back(before);
    if (m_undo.size() > Capacity)
        m_undo.pop_front();
    m_redo.clear();
}

std::optional<ColourState> ColourHistory::undo(const ColourState &current)
{
    return step(m_undo, m_redo, current);
}

std::optional<ColourState> ColourHistory::redo(const ColourState &current)
{
    return step(m_redo, m_undo, current);
}

} // namespace panel

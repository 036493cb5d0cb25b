#include "panel/colourhistory.h"

namespace panel {

namespace {

constexpr qsizetype CodeLength = 6;

} // namespace

bool isNewStep(const ColourState &now, const ColourState &settled)
{
    if (now.sliders != settled.sliders || now.names != settled.names)
        return true;
    for (std::size_t i = 0; i < now.codes.size(); ++i) {
        if (now.codes[i] != settled.codes[i] && now.codes[i].size() >= CodeLength)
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
    if (m_undo.empty())
        return std::nullopt;
    ColourState back = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(current);
    return back;
}

std::optional<ColourState> ColourHistory::redo(const ColourState &current)
{
    if (m_redo.empty())
        return std::nullopt;
    ColourState forward = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(current);
    return forward;
}

} // namespace panel

#pragma once

#include "panel/form1.h"

#include <QMetaType>
#include <QStringList>
#include <QTest>
#include <array>

namespace settingstest {

// What a person sees of the two colour groups: the six sliders and their value labels,
// the two code boxes and the two name labels.
struct PanelState
{
    std::array<int, 6> sliders{};
    std::array<QString, 6> values;
    QString Text2, Text4, Label7, Label8;

    friend bool operator==(const PanelState &, const PanelState &) = default;

    static PanelState of(const panel::Form1 &f)
    {
        PanelState s;
        const platform::ScrollBar *bars[] = {f.HScroll1, f.HScroll2, f.HScroll3,
                                             f.HScroll4, f.HScroll5, f.HScroll6};
        const platform::Label *labels[] = {f.Label19, f.Label20, f.Label21,
                                           f.Label22, f.Label23, f.Label24};
        for (int i = 0; i < 6; ++i) {
            s.sliders[i] = bars[i]->Value();
            s.values[i] = labels[i]->Caption();
        }
        s.Text2 = f.Text2->Text();
        s.Text4 = f.Text4->Text();
        s.Label7 = f.Label7->Caption();
        s.Label8 = f.Label8->Caption();
        return s;
    }

    // The window as it is designed, before anything is restored into it.
    static PanelState design()
    {
        PanelState s;
        s.sliders = {255, 255, 255, 0, 0, 0};
        s.values.fill(QStringLiteral("111"));
        s.Text2 = QStringLiteral("FFFFFF");
        s.Text4 = QStringLiteral("000000");
        s.Label7 = QStringLiteral("#FFFFFF");
        s.Label8 = QStringLiteral("#000000");
        return s;
    }

    // After a start from the ten default lines.
    static PanelState defaults()
    {
        PanelState s = design();
        s.Text2 = QStringLiteral("ffffff");
        s.Label7 = QStringLiteral("ffffff");
        s.Label8 = QStringLiteral("BLACK");
        return s;
    }

    // Setters that return the state, for the rows of a table.
    PanelState slider(int index, int value, bool changed = true) const
    {
        PanelState s = *this;
        s.sliders[index] = value;
        if (changed)
            s.values[index] = QString::number(value);
        return s;
    }
    PanelState with(QString PanelState::*field, const QString &text) const
    {
        PanelState s = *this;
        s.*field = text;
        return s;
    }
};

inline char *toString(const PanelState &s)
{
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << QStringLiteral("%1(%2)").arg(s.sliders[i]).arg(s.values[i]);
    parts << s.Text2 << s.Text4 << s.Label7 << s.Label8;
    return QTest::toString(parts.join(QStringLiteral(" | ")));
}

} // namespace settingstest

Q_DECLARE_METATYPE(settingstest::PanelState)

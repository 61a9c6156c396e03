// A generated catalogue search index as the synchronisation delivers it, for the benchmarks of the
// index and of the screens that search it.
#pragma once

#include <QByteArray>
#include <QUuid>
#include <iterator>
#include <random>

// A catalogue as the synchronisation delivers it: varied makers, kinds, model codes and
// attributes, a few dozen classes, a filter property on some of the lines.
inline QByteArray GenerateCatalogue(int lines)
{
    static const char* const makers[] = {"Lumora", "Vextal", "Brightwell", "Ostrana", "Kelvira", "Thermaq",
                                         "Calidus", "Norvent", "Pyreon", "Aquila", "Ferrow", "Zentro"};
    static const char* const kinds[] = {"LED Lamp", "LED Tube T8", "Linear Fluorescent", "Halogen Lamp", "Boiler",
                                        "Heat Pump", "Chiller", "Motor", "Variable Frequency Drive", "Refrigerator",
                                        "Window Air Conditioner", "Water Heater", "Exit Sign", "Occupancy Sensor",
                                        "Rooftop Unit", "Freezer", "Dishwasher", "Ice Machine", "Pump", "Fan"};
    static const char* const attributes[] = {"dimmable", "indoor", "outdoor", "4000K", "3000K", "5000K", "high bay",
                                             "low profile", "condensing", "sealed", "ENERGY rated", "premium",
                                             "commercial", "residential", "wall mount", "ceiling", "2-speed", "inverter"};
    std::mt19937 random(20261214);
    auto pick = [&random](const auto& list) { return list[random() % std::size(list)]; };
    QByteArray text;
    text.reserve(qsizetype(lines) * 190);
    for (int i = 0; i < lines; ++i) {
        const QByteArray maker = pick(makers);
        const QByteArray kind = pick(kinds);
        const QByteArray model = QByteArray::number(int(random() % 90000) + 10000, 36).toUpper();
        const QByteArray filter = kind + " " + maker + " " + model + " " + pick(attributes) + " " + pick(attributes) +
                                  " " + QByteArray::number(int(random() % 500) + 5) + "W";
        const QByteArray className = "Class_" + QByteArray::number(int(random() % 40));
        const QByteArray caption = maker + " " + kind + " " + model;
        const QByteArray property = random() % 10 < 3 ? QByteArray::number(int(random() % 20) + 10000) : QByteArray();
        text += "\"" + filter + "\"," + className + "," + QUuid::createUuid().toByteArray().toUpper() + ",False," +
                caption + "," + QUuid::createUuid().toByteArray(QUuid::Id128).toUpper() + "," +
                (random() % 2 ? "True" : "False") + "," + property + "\n";
    }
    return text;
}


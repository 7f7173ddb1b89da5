/*
 * Builds test charts from nothing but an index, so benchmarks can create many varied charts
 * without input files. The index picks two first names, a surname and a birth date, and the titles
 * argument takes that many entries from the front of a fixed list of five typed titles. Being
 * defined in an anonymous namespace in a header, each file that includes it gets its own copy.
 */
#pragma once

// Charts as a store of real people has them, for the chart benchmarks.

#include "charts/Numeroskop.h"
#include "util/Cp1252.h"

namespace {

// Names as a chart store of real people has them: first names and surnames vary.
const char *kFirst[] = {"Anna",   "Max",  "Lena",   "Paul", "Marie", "Felix", "Emma",   "Jonas", "Sophie", "Lukas",
                        "Hannah", "Leon", "Mia",    "Noah", "Lea",   "Elias", "Clara",  "Ben",   "Ida",    "Tom",
                        "Greta",  "Karl", "Frieda", "Otto", "Luise", "Emil",  "Martha", "Jakob", "Rosa",   "Anton"};
// Several surnames contain umlauts, so Chart passes them through L1252 rather than constructing an
// FString directly.
const char *kLast[] = {"Müller",  "Schmidt",  "Schneider",  "Fischer", "Weber",    "Meyer",  "Wagner",   "Becker",
                       "Schulz",  "Hoffmann", "Koch",       "Richter", "Klein",    "Wolf",   "Schröder", "Neumann",
                       "Schwarz", "Braun",    "Zimmermann", "Krüger",  "Hartmann", "Lange",  "Werner",   "Krause",
                       "Lehmann", "Köhler",   "Herrmann",   "König",   "Walter",   "Peters", "Fuchs",    "Möller"};

TNumeroskop Chart(int i, int titles) {
    TNumeroskop chart;
    // Two first names from the same list: i = 0 gives "Anna Anna", i = 31 gives "Max Max".
    chart.Vorname = L1252(kFirst[i % 30]) + FString(" ") + L1252(kFirst[(i / 30) % 30]);
    // The surname changes every seven charts and its 32 entries repeat after 224.
    chart.Nachname = L1252(kLast[(i / 7) % 32]);
    chart.Geburtsname = FString("Schulz");
    chart.Rufname = FString("Maxi");
    chart.Kosename = L1252("Mäxchen");
    FString date;
    // The day follows i mod 28, the month changes every 28 charts, the year every 336 charts over
    // 80 years; i = 400 gives 09.03.1931.
    date.Format("%02d.%02d.%04d", 1 + i % 28, 1 + (i / 28) % 12, 1930 + (i / 336) % 80);
    chart.Geburtsdatum = date;
    chart.Geburtszeit = FString("23:50");
    chart.Geburtsort = FString("Hamburg");
    chart.Praegeort = L1252("Lübeck");
    chart.Wohnort = L1252("München");
    const TNumeroskop::TPT all[] = {{FString("Beruf"), L1252("Bäcker"), TTitleType::Text},
                                    {FString("Hochzeit"), FString("12.06.1985"), TTitleType::Date},
                                    {FString("Termin"), FString("07:30"), TTitleType::Time},
                                    {FString("Telefon"), FString("0171 2345678"), TTitleType::Number},
                                    {FString("Firma"), FString("Kalvora Verlag"), TTitleType::Text}};
    // titles must lie between 0 and 5, the number of entries in all.
    for (int t = 0; t < titles; ++t)
        chart.AddOrUpdateTitle(all[t]);
    return chart;
}

} // namespace

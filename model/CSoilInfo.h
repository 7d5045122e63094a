// One soil type of the section. Unit weights kN/m³, cohesions and bond strength kPa, angles
// degrees. The soils data set keys its map by its own key; soil regions refer to that key,
// never to `id`.
#pragma once

#include <string>

class CSoilInfo {
public:
    CSoilInfo() = default;
    CSoilInfo(const CSoilInfo&) = default;
    CSoilInfo(CSoilInfo&&) = default;
    CSoilInfo& operator=(const CSoilInfo&) = default;
    CSoilInfo& operator=(CSoilInfo&&) = default;
    virtual ~CSoilInfo() = default;

    int id = -1;                   // soil number carried with the record
    int order = -1;                // display and report order
    std::wstring name = L"岩土层";  // soil name
    double r = 18.0;               // natural unit weight γ
    double c = 10.0;               // cohesion
    double fi = 15.0;              // friction angle φ
    double rsat = 19.0;            // saturated unit weight, below the water table
    double csat = 10.0;            // cohesion below the water table
    double fisat = 15.0;           // friction angle below the water table
    double frbk = 50.0;            // bond strength between anchor grout and soil
    int color = 0x0080FFFF;        // COLORREF (0x00BBGGRR) fill of the soil's regions
};

// Orders soils for the project tree, the data dialogs and the report. Soils of equal order
// keep no particular order.
inline bool LessSoilOrder(const CSoilInfo& a, const CSoilInfo& b) { return a.order < b.order; }

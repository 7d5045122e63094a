// Working record of one slice of one trial surface. The slice property computation creates one
// default record per slice; the soil computation and the load, anchor and seismic contributions
// add their terms to it; it lives only as long as its trial.
//
// Units: metres (section coordinates relative to the data origin), kN per metre of slope,
// kPa, kN/m3, degrees. A list of these records runs in increasing x (index 0 = smallest x).
// The load, anchor and seismic terms are sums: every contributor adds to them, so a slice must
// start from the defaults below.
#pragma once

class CSliceInfo {
public:
    CSliceInfo() = default;
    CSliceInfo(const CSliceInfo&) = default;
    CSliceInfo& operator=(const CSliceInfo&) = default;
    CSliceInfo(CSliceInfo&&) = default;
    CSliceInfo& operator=(CSliceInfo&&) = default;
    virtual ~CSliceInfo() = default;

    int index = -1;         // slice number, 0 for the slice with the smallest x
    int index2 = -1;        // the same number as index
    double dryArea = 0.0;   // area of the column in soil above the water table (m2)
    double wetArea = 0.0;   // area of the column in soil below the water table (m2)
    double midX = 0.0;      // midpoint of the slice base
    double midY = 0.0;
    double w = 0.0;         // weight: sum of piece area x unit weight (saturated below water)
    double b = 0.0;         // width: horizontal distance between the two boundaries
    double u = 0.0;         // pore pressure at the base: wetArea x 9.8 / b
    double Qv = 0.0;        // vertical seismic force w x seismicFv
    double Qh = 0.0;        // horizontal seismic force w x seismicFh
    double MQhc = 0.0;      // Qh x LQhc: moment of Qh about the circle centre divided by R
    double LQhc = 0.0;      // centroid y of the soil; on a circle (R > 0) then (centre y - centroid y) / R
    double MQhn = 0.0;      // Qh x LQhn: moment of Qh about the base midpoint
    double LQhn = 0.0;      // centroid y - midY
    double Pv = 0.0;        // vertical components of point and line loads, downward positive
    double Ph = 0.0;        // horizontal components, positive against the sliding direction
    double MPhc = 0.0;      // sum of horizontal component x (centre y - y of action) / R (circles only)
    double LPhc = 0.0;      // MPhc / Ph, 0 while |Ph| < 1e-5
    double MPhn = 0.0;      // sum of horizontal component x (y of action - midY)
    double LPhn = 0.0;      // MPhn / Ph, 0 while |Ph| < 1e-5
    double AMnc = 0.0;      // anchor moment term about the circle centre (circles only), per metre
    double AMnn = 0.0;      // anchor moment term about the base midpoint, per metre
    double AFtr = 0.0;      // anchor force component along the base, per metre
    double AFnr = 0.0;      // friction from the anchor force component normal to the base, per metre
    double AFv = 0.0;       // vertical component of the anchor force, per metre
    double AFh = 0.0;       // horizontal component of the anchor force, per metre
    double c = -1.0;        // base cohesion (kPa); negative: base lies in no soil yet
    double fi = -1.0;       // base friction angle (degrees); negative: not yet assigned
    double alf = 0.0;       // tan(alpha): (y upslope boundary - y downslope boundary) / b,
                            // positive where the base descends in the sliding direction
};

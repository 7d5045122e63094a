// One slice as the solvers read and write it, made from a CSliceInfo list. The list runs from the
// upslope end of the sliding mass to its toe (increasing x when the mass slides toward +x), the
// order in which the transfer-coefficient method passes forces on. The field names are also the
// attribute names under which the results block stores a slice.
//
// Units as CSliceInfo: metres, kN per metre of slope, kPa, degrees unless a field says otherwise.
// Running fields (T, R, dFs) at slice i cover slices 0..i; the last slice holds the surface's
// factor of safety (dFs) and residual thrust (dF).
#pragma once

struct CSliceForceInfo {
    int id = -1;            // position in the list, 0 at the upslope end
    double w = 0.0;         // weight W
    double b = 0.0;         // width b
    double U = 0.0;         // pore-water force on the base: u x b in an effective-stress analysis, else 0
    double dl = 0.0;        // base length b x sqrt(1 + alf^2)
    double Qv = 0.0;        // seismic terms, as in CSliceInfo
    double Qh = 0.0;
    double MQhc = 0.0;
    double LQhc = 0.0;
    double MQhn = 0.0;
    double LQhn = 0.0;
    double Pv = 0.0;        // load terms, as in CSliceInfo
    double Ph = 0.0;
    double MPhc = 0.0;
    double LPhc = 0.0;
    double MPhn = 0.0;
    double LPhn = 0.0;
    double AMnc = 0.0;      // anchor terms, as in CSliceInfo
    double AMnn = 0.0;
    double AFtr = 0.0;
    double AFnr = 0.0;
    double AFv = 0.0;
    double AFh = 0.0;
    double c = -1.0;        // base cohesion (kPa)
    double fi = -1.0;       // base friction angle (degrees)
    double dT = 0.0;        // driving force of this slice
    double dR = 0.0;        // resisting force of this slice
    double psi = 1.0;       // transfer coefficient to the next slice (0 at the last); 1 when unused
    double m = 1.0;         // m-alpha of the simplified Bishop method; 1 when unused
    double alf = 0.0;       // tan(alpha) of the base
    double dalf = 0.0;      // alpha in degrees: RadToDeg(atan(alf)), with the engine's π
    double T = 0.0;         // driving force accumulated from the upslope end to this slice
    double R = 0.0;         // resisting force accumulated likewise (Bishop: sum of R / m-alpha)
    double dFs = 0.0;       // stability coefficient up to this slice; last slice: Fs of the surface
    double dF = 0.0;        // residual sliding force passed on; last slice: residual thrust F
    double dP = 0.0;        // the dF the factor-of-safety pass left here, kept beside the design thrust
};

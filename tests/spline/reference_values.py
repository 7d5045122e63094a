#!/usr/bin/env python3
"""Expected values for tests/spline, found without the library under test.

A cubic interpolating B-spline with chord-length knots at the fit points and a zero second
derivative at both ends is the natural cubic spline through the same points, one for x(u) and
one for y(u). Here that spline comes from the classic tridiagonal system for the second
derivatives at the knots (solved by the Thomas algorithm) and is evaluated piece by piece as a
polynomial. Splines given by control points and knots are evaluated by de Boor's algorithm.
Sample counts and the thinning follow the sampling rule (19 chords for the length, steps of
range / length by repeated addition, the end always last) and a plain recursive
Douglas-Peucker. Plain Python floats (IEEE doubles); run with python3, no packages needed.
"""
import math


def natural_spline(us, vs):
    """Second derivatives M at the knots of the natural cubic spline through (us[j], vs[j])."""
    n = len(us)
    if n == 2:
        return [0.0, 0.0]
    h = [us[j + 1] - us[j] for j in range(n - 1)]
    # rows j = 1 .. n-2: h[j-1] M[j-1] + 2 (h[j-1] + h[j]) M[j] + h[j] M[j+1] = 6 (slope diff)
    a = [h[j - 1] for j in range(1, n - 1)]
    b = [2 * (h[j - 1] + h[j]) for j in range(1, n - 1)]
    c = [h[j] for j in range(1, n - 1)]
    d = [6 * ((vs[j + 1] - vs[j]) / h[j] - (vs[j] - vs[j - 1]) / h[j - 1]) for j in range(1, n - 1)]
    k = len(b)
    for i in range(1, k):
        w = a[i] / b[i - 1]
        b[i] -= w * c[i - 1]
        d[i] -= w * d[i - 1]
    m = [0.0] * k
    m[-1] = d[-1] / b[-1]
    for i in range(k - 2, -1, -1):
        m[i] = (d[i] - c[i] * m[i + 1]) / b[i]
    return [0.0] + m + [0.0]


def natural_eval(us, vs, M, u):
    j = 0
    while j < len(us) - 2 and u >= us[j + 1]:
        j += 1
    h = us[j + 1] - us[j]
    A = (us[j + 1] - u) / h
    B = (u - us[j]) / h
    return A * vs[j] + B * vs[j + 1] + ((A ** 3 - A) * M[j] + (B ** 3 - B) * M[j + 1]) * h * h / 6


def natural_second_derivative(us, vs, M, u):
    j = 0
    while j < len(us) - 2 and u >= us[j + 1]:
        j += 1
    h = us[j + 1] - us[j]
    return ((us[j + 1] - u) * M[j] + (u - us[j]) * M[j + 1]) / h


def fit_curve(points):
    us = [0.0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        us.append(us[-1] + math.hypot(x1 - x0, y1 - y0))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    Mx, My = natural_spline(us, xs), natural_spline(us, ys)
    S = lambda u: (natural_eval(us, xs, Mx, u), natural_eval(us, ys, My, u))
    S2 = lambda u: (natural_second_derivative(us, xs, Mx, u), natural_second_derivative(us, ys, My, u))
    return us, S, S2


def de_boor(ctrl, t, u, p=3):
    # span k with t[k] <= u < t[k+1]; at the end of the range the last non-empty span
    n = len(ctrl)
    if u >= t[n]:
        k = n - 1
        while t[k] == t[k + 1]:
            k -= 1
    else:
        k = max(j for j in range(p, n) if t[j] <= u)
    d = [list(ctrl[j + k - p]) for j in range(p + 1)]
    for r in range(1, p + 1):
        for j in range(p, r - 1, -1):
            den = t[j + 1 + k - r] - t[j + k - p]
            alpha = 0.0 if den == 0 else (u - t[j + k - p]) / den
            d[j] = [(1 - alpha) * d[j - 1][i] + alpha * d[j][i] for i in range(2)]
    return tuple(d[p])


def samples(S, us_, ue):
    h = (ue - us_) / 19
    L, prev, u, step = 0.0, S(us_), us_ + h, 1
    while step <= 19 and u < ue:
        q = S(u)
        L += math.hypot(q[0] - prev[0], q[1] - prev[1])
        prev, u, step = q, u + h, step + 1
    q = S(ue)
    L += math.hypot(q[0] - prev[0], q[1] - prev[1])
    delta = (ue - us_) / L
    out, u = [], us_
    while u < ue:
        out.append(S(u))
        u += delta
    out.append(S(ue))
    return L, out


def douglas_peucker(p, first, last, tol, out):
    f, l = p[first], p[last]
    dmax, idx = 0.0, first
    for i in range(first + 1, last):
        if f == l:
            d = math.hypot(p[i][0] - f[0], p[i][1] - f[1])
        else:
            d = abs((f[1] - p[i][1]) * (l[0] - f[0]) - (f[0] - p[i][0]) * (l[1] - f[1])) / math.hypot(l[0] - f[0], l[1] - f[1])
        if d > dmax:
            dmax, idx = d, i
    if dmax > tol:
        douglas_peucker(p, first, idx, tol, out)
        out.pop()
        douglas_peucker(p, idx, last, tol, out)
    else:
        out.extend([f, l])


def report_fit(label, points):
    us, S, S2 = fit_curve(points)
    L, s = samples(S, us[0], us[-1])
    kept = []
    douglas_peucker(s, 0, len(s) - 1, 0.01, kept)
    print(f"{label}: knots {us}")
    print(f"  length estimate {L!r}, {len(s)} samples, {len(kept)} kept at 0.01")
    print(f"  S'' at the ends {S2(us[0])} {S2(us[-1])}")
    for j in range(len(us) - 1):
        u = (us[j] + us[j + 1]) / 2
        print(f"  S({u!r}) = {S(u)!r}")
    print(f"  kept: {kept}")


report_fit("two points", [(0, 0), (10, 5)])
report_fit("three points", [(0, 0), (5, 3), (10, 0)])
report_fit("five points", [(0, 0), (3, 1), (7, -2), (12, 4), (20, 0)])
report_fit("short", [(0, 0), (0.3, 0.2), (0.5, 0)])

bez = [(0, 0), (1, 2), (3, 2), (4, 0)]
tb = [0, 0, 0, 0, 1, 1, 1, 1]
L, s = samples(lambda u: de_boor(bez, tb, u), 0.0, 1.0)
print(f"bezier: length estimate {L!r}, {len(s)} samples, last {s[-1]}")

# Non-uniform knots with a double inner knot: a kink-free check of the span search.
ctrl = [(0, 0), (1, 3), (2, -1), (4, 2), (5, 5), (7, 0)]
t = [0, 0, 0, 0, 1, 1, 2.5, 2.5, 2.5, 2.5]
for u in [0.0, 0.25, 0.5, 1.0, 1.3, 2.0, 2.5]:
    print(f"double knot: S({u}) = {de_boor(ctrl, t, u)!r}")

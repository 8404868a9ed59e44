/*
 * Solves a move profile of distance D, acceleration A, time T, maximum velocity Vm and start/stop
 * velocity Vs, with one of them unknown. The text entry takes the one empty or "?" field as the
 * unknown and reads the others as decimal numbers, rounding all but the time to whole numbers with
 * ties to even. A MotionCalculationRun then decides whether the move is triangular (no cruise) or
 * trapezoidal, computes the unknown, and derives the phase times and distances. It refuses
 * non-finite or negative results, collecting one message per refusal. DisplayTexts formats a
 * result for the fields and the profile drawing.
 */
#include "language/motion_calculation.h"

#include "language/program_checker.h"

#include <charconv>
#include <cmath>

namespace orvant {

namespace {

// Member pointers in the enum's order: the number of a MotionValue picks its field here.
constexpr double MotionValues::*kValueMembers[kMotionValueCount] = {
    &MotionValues::D, &MotionValues::A, &MotionValues::T, &MotionValues::Vm, &MotionValues::Vs};

} // namespace

double& MotionValues::operator[](MotionValue v) {
    return this->*kValueMembers[static_cast<std::size_t>(v)];
}

double MotionValues::operator[](MotionValue v) const {
    return this->*kValueMembers[static_cast<std::size_t>(v)];
}

std::string TrimMotionText(const std::string& text) {
    return std::string(TrimmedScriptLine(text));
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `text` is sign? (digits ["." digits?] | "." digits) (e|E sign? digits)?.
bool IsDecimalNumber(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    // digits counts both sides of the point, so ".5" and "1." pass, while "." and "e5" refuse.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, such as a trailing space or a second point, refuses: "1.2.3" fails here.
    return i == n;
}

} // namespace

std::optional<double> ReadMotionNumber(const std::string& text) {
    // The pattern check comes first, so from_chars never gets words such as "inf" or "nan", which
    // it would otherwise read.
    if (!IsDecimalNumber(text))
        return std::nullopt;
    // from_chars takes no "+" sign.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // A value beyond double's range, such as 1e400, comes back as an error and is refused.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -2.5 gives -2, because fmod keeps
// the sign of -3 and so is not 0.
double RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5)
        return down;
    if (fraction > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

namespace {

// One run of the calculation: every refusal goes through CalcError, which marks the run as
// failed and adds the box text.
class MotionCalculationRun {
public:
    MotionCalculationRun(const MotionValues& values, MotionValue unknown) {
        result_.outcome = MotionOutcome::Solved;
        result_.unknown = unknown;
        result_.values = values;
    }

    MotionResult Run() {
        // A non-finite result returns with its single message. Otherwise, also after an earlier
        // refusal, the negative check still runs and may add its own message.
        if (Classify()) {
            ComputeUnknown();
            if (!Failed())
                Derive();
            if (!Failed() && !RefuseNonFinite())
                return result_;
            RefuseNegative();
        }
        return result_;
    }

private:
    void CalcError(const std::string& message) {
        result_.outcome = MotionOutcome::CalculationFailed;
        // Messages accumulate, so several refusals of one run are shown together, each ending in
        // kPleaseChange.
        result_.messages.push_back(message + kPleaseChange);
    }
    bool Failed() const { return result_.outcome != MotionOutcome::Solved; }

    // Checks the values for the unknown and decides the profile; false when refused.
    bool Classify() {
        MotionValues& v = result_.values;
        bool& triangular = result_.triangular;
        const char* underStartStop = "Maximum velocity under Start/Stop velocity!";
        switch (*result_.unknown) {
        case MotionValue::Distance:
            if (v.Vm < v.Vs) {
                CalcError(underStartStop);
                return false;
            }
            // Triangular when the speed reached after T/2 of acceleration stays below Vm: Vs 100,
            // A 1000 and T 1 reach 600, so Vm 1000 gives a triangle.
            triangular = std::abs(v.Vs + v.A * v.T / 2) < v.Vm;
            return true;
        case MotionValue::Acceleration:
            if (v.Vm < v.Vs) {
                CalcError(underStartStop);
                return false;
            }
            triangular = v.D / 2 < std::abs(v.Vs * v.T / 2 + (v.Vm - v.Vs) * v.T / 4);
            return true;
        case MotionValue::Time:
            // Both refusals are reported, one after the other.
            if (v.Vm < v.Vs)
                CalcError(underStartStop);
            if (v.A == 0 || v.Vs == 0)
                CalcError("Acceleration or StartStop equals zero !");
            if (Failed())
                return false;
            // Triangular when half the distance is covered before the ramp from Vs reaches Vm.
            triangular = v.D / 2 < (v.Vm * v.Vm - v.Vs * v.Vs) / (2 * v.A);
            return true;
        case MotionValue::MaxVelocity:
            // Refused unless the average speed D/T exceeds Vs.
            if (!(v.D / 2 > v.Vs * v.T / 2)) {
                CalcError("Impossible calculate such Vmax !");
                return false;
            }
            triangular = v.D / 2 > std::abs(v.Vs * v.T / 2 + v.A * v.T * v.T / 8);
            return true;
        case MotionValue::StartStopVelocity:
            // Refused unless the average speed D/T is below Vm.
            if (!(v.D / 2 < v.Vm * v.T / 2)) {
                CalcError("Impossible calculate such Vstart !");
                return false;
            }
            triangular = v.D / 2 < std::abs(v.Vm * v.T / 2 - v.A * v.T * v.T / 8);
            return true;
        }
        return false;
    }

    void ComputeUnknown() {
        MotionValues& v = result_.values;
        const bool tri = result_.triangular;
        switch (*result_.unknown) {
        case MotionValue::Distance:
            if (tri) {
                // In a triangle, Vm is replaced by the peak actually reached: with Vs 100, A 1000
                // and T 1, D is 350 and Vm is 600.
                v.D = v.Vs * v.T + v.A * v.T * v.T / 4;
                v.Vm = v.Vs + v.A * v.T / 2;
            } else if (v.A == 0) {
                CalcError("Not allowed zero value for Acceleration !");
            } else {
                // Trapezoid: Vs 100, Vm 500, A 1000 and T 1 give (100000 + 500000 − 250000 −
                // 10000) / 1000 = 340, that is two ramps of 120 and a cruise of 100.
                v.D = (2 * v.Vs * v.Vm + v.Vm * v.T * v.A - v.Vm * v.Vm - v.Vs * v.Vs) / v.A;
            }
            break;
        case MotionValue::Acceleration:
            if (tri) {
                if (v.T == 0) {
                    CalcError("Not allowed zero value for Time !");
                } else {
                    v.A = 4 * (v.D - v.T * v.Vs) / (v.T * v.T);
                    v.Vm = v.Vs + v.A * v.T / 2;
                }
            } else if (v.Vm * v.T == v.D) {
                CalcError("Impossible calculate such A!");
            } else {
                // The same move solved for A: D 340, Vm 500, Vs 100 and T 1 give −160000 / −160 =
                // 1000.
                v.A = (2 * v.Vs * v.Vm - v.Vm * v.Vm - v.Vs * v.Vs) / (v.D - v.Vm * v.T);
            }
            break;
        case MotionValue::Time:
            if (tri) {
                // With negative entries the root can be of a negative number: no such move.
                const double root = v.Vs * v.Vs + v.A * v.D;
                if (root < 0) {
                    CalcError(kImpossibleTime);
                } else {
                    // With Vs 100, A 1000 and D 350 the root is 360000, so T = 2 × (600 − 100) /
                    // 1000 = 1 and Vm is 600.
                    v.T = 2 * (std::sqrt(root) - v.Vs) / v.A;
                    v.Vm = v.Vs + v.A * v.T / 2;
                }
            } else if (v.Vm == 0) {
                CalcError("Not allowed zero value for Vm !");
            } else {
                // D 340, Vm 500, Vs 100 and A 1000 give 500000 / 500000 = 1.
                v.T = (v.Vm * v.Vm - 2 * v.Vs * v.Vm + v.Vs * v.Vs + v.D * v.A) / (v.Vm * v.A);
            }
            break;
        case MotionValue::MaxVelocity:
            if (tri) {
                CalcError("Impossible calculate such Vmax !");
            } else {
                // Vm solves a quadratic and the smaller root is taken: D 340, Vs 100, A 1000 and T
                // 1 give q 40000, and Vm = (200 + 1000 − 200) / 2 = 500.
                const double b = -2 * v.Vs - v.T * v.A;
                const double q = b * b - 4 * (v.Vs * v.Vs + v.A * v.D);
                if (q < 0)
                    CalcError("Impossible calculate such Vmax !");
                else
                    v.Vm = (2 * v.Vs + v.T * v.A - std::sqrt(q)) / 2;
            }
            break;
        case MotionValue::StartStopVelocity:
            if (tri) {
                if (v.T == 0) {
                    CalcError("Not allowed zero value for Time !");
                } else {
                    v.Vs = (v.D - v.A * v.T * v.T / 4) / v.T;
                    v.Vm = v.Vs + v.A * v.T / 2;
                }
            } else {
                // The smaller root again: D 340, Vm 500, A 1000 and T 1 give q 640000, and Vs =
                // (1000 − 800) / 2 = 100.
                const double q = 4 * v.Vm * v.Vm - 4 * (v.Vm * v.Vm - v.Vm * v.T * v.A + v.D * v.A);
                if (q < 0)
                    CalcError("Impossible calculate such Vstart !");
                else
                    v.Vs = (2 * v.Vm - std::sqrt(q)) / 2;
            }
            break;
        }
    }

    void Derive() {
        const MotionValues& v = result_.values;
        MotionPhases& p = result_.phases;
        // T1 is the ramp time (0 without positive acceleration), T2 the start of the ramp down, Tc
        // the cruise time, S1 one ramp's distance and S2 the cruise's. Vs 100, Vm 500, A 1000 and
        // T 1 give T1 0.4, T2 0.6, Tc 0.2, S1 120 and S2 100.
        p.Th = v.T / 2;
        p.T1 = v.A > 0 ? (v.Vm - v.Vs) / v.A : 0;
        p.T2 = v.T - p.T1;
        p.Tc = p.T2 - p.T1;
        p.S1 = v.Vs * p.T1 + v.A * p.T1 * p.T1 / 2;
        p.S2 = p.Tc * v.Vm;
    }

    // Values far beyond any move overflow the formulas; no such result is shown. False when
    // refused.
    bool RefuseNonFinite() {
        const MotionValues& v = result_.values;
        const MotionPhases& p = result_.phases;
        for (double x : {v.D, v.A, v.T, v.Vm, v.Vs, p.Th, p.T1, p.T2, p.Tc, p.S1, p.S2}) {
            if (!std::isfinite(x)) {
                CalcError(ImpossibleUnknownMessage());
                return false;
            }
        }
        return true;
    }

    void RefuseNegative() {
        const MotionValues& v = result_.values;
        // Only the five values are checked, not the phases.
        if (v.D < 0 || v.T < 0 || v.A < 0 || v.Vm < 0 || v.Vs < 0)
            CalcError("Not allowed negative result !");
    }

    std::string ImpossibleUnknownMessage() const {
        switch (*result_.unknown) {
        case MotionValue::Distance:
            return "Impossible calculate such Distance !";
        case MotionValue::Acceleration:
            return "Impossible calculate such A!";
        case MotionValue::Time:
            return kImpossibleTime;
        case MotionValue::MaxVelocity:
            return "Impossible calculate such Vmax !";
        case MotionValue::StartStopVelocity:
            break;
        }
        return "Impossible calculate such Vstart !";
    }

    // Shared by the Time refusal in ComputeUnknown and by ImpossibleUnknownMessage.
    static constexpr char kImpossibleTime[] = "Impossible calculate such Time !";

    MotionResult result_;
};

} // namespace

MotionResult CalculateMotion(const MotionValues& values, MotionValue unknown) {
    return MotionCalculationRun(values, unknown).Run();
}

MotionResult CalculateMotion(const std::array<std::string, kMotionValueCount>& texts) {
    MotionResult result;
    MotionValues values;
    // The first empty or "?" field becomes the unknown. A second one, or a field that is not a
    // number, stops at once with that field as focus, and later fields are not read.
    for (int i = 0; i < kMotionValueCount; ++i) {
        const auto field = static_cast<MotionValue>(i);
        const std::string text = TrimMotionText(texts[static_cast<std::size_t>(i)]);
        if (text.empty() || text == "?") {
            if (!result.unknown) {
                result.unknown = field;
                continue;
            }
            result.focus = field;
            result.messages.push_back(kFewParameters);
            return result;
        }
        const std::optional<double> number = ReadMotionNumber(text);
        if (!number) {
            result.focus = field;
            result.messages.push_back(kNoNumericInput);
            return result;
        }
        // Time keeps its fraction and the others are rounded: an acceleration of "2.5" becomes 2.
        values[field] = field == MotionValue::Time ? *number : RoundHalfEven(*number);
    }
    if (!result.unknown) {
        result.messages.push_back(kNoUnknown);
        return result;
    }
    return CalculateMotion(values, *result.unknown);
}

namespace {

std::string FixedText(double value, int decimals) {
    // 400 characters hold any double in fixed notation; the largest has 309 digits before the
    // point.
    char buffer[400];
    // Adding 0.0 turns −0.0 into 0.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "?";
    std::string text(buffer, end);
    // A small negative value that rounds to zero, such as −0.004, would show as "-0.00"; the sign
    // is dropped.
    return text == "-0" || text == "-0.00" ? text.substr(1) : text;
}

} // namespace

std::string WholeNumberText(double value) {
    return FixedText(value, 0);
}

std::string TwoDecimalsText(double value) {
    return FixedText(value, 2);
}

MotionDisplayTexts DisplayTexts(const MotionResult& result) {
    const MotionValues& v = result.values;
    const MotionPhases& p = result.phases;
    MotionDisplayTexts t;
    // Fields are in MotionValue order; the time and the phase times get two decimals, the rest
    // whole numbers.
    t.fields = {WholeNumberText(v.D), WholeNumberText(v.A), TwoDecimalsText(v.T),
                WholeNumberText(v.Vm), WholeNumberText(v.Vs)};
    // The formula label follows the profile: a triangle has no cruise distance S2.
    t.trapezoidal = !result.triangular;
    t.OutS = t.trapezoidal ? "S = 2.S1 + S2" : "S = 2.S1";
    t.X0 = "0";
    t.x1 = TwoDecimalsText(p.T1);
    t.x2 = TwoDecimalsText(p.Th);
    t.x3 = TwoDecimalsText(p.T2);
    t.x4 = TwoDecimalsText(v.T);
    t.Vmax = WholeNumberText(v.Vm);
    t.Vmin = WholeNumberText(v.Vs);
    t.VS1 = WholeNumberText(p.S1);
    t.VS2 = WholeNumberText(p.S2);
    t.T12 = "T (V = konst) = " + TwoDecimalsText(p.Tc) + "s";
    return t;
}

} // namespace orvant

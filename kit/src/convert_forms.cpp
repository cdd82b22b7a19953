// Vector kernels cannot look up 16 samples at once cheaply, so they compute
// the tables' values from a multiply, an add and a shift. A form is searched
// (8-bit samples into YC) or written down (the way back to luma) and then
// checked against every entry, so that the kernels never depend on the
// formulas the tables were built from.
#include "convert_forms.h"

#include <cstdint>

namespace morvinta::kit {

namespace {

constexpr int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

int64_t FloorShift(int64_t value, int32_t shift) {
    // >> of a negative value floors on every compiler we build with; this
    // says so without relying on it.
    const int64_t unit = int64_t{1} << shift;
    return value >= 0 ? value / unit : -((-value + unit - 1) / unit);
}

// A form with (v x mul + add) >> shift == table[v] for v in 0 to 255.
TableForm FitByteForm(const int16_t* table) {
    const double slope = (static_cast<double>(table[255]) - table[0]) / 255.0;
    for (int32_t shift = 4; shift <= 24; ++shift) {
        const int64_t unit = int64_t{1} << shift;
        const int64_t guess = static_cast<int64_t>(slope * static_cast<double>(unit));
        for (int64_t mul = guess - 4; mul <= guess + 4; ++mul) {
            if (mul < 0 || mul > kMaxByteFormMul) continue;
            // Every v bounds add from both sides: table[v] x unit <= v x mul + add < (table[v] + 1) x unit.
            int64_t low = INT64_MIN, high = INT64_MAX;
            for (int64_t v = 0; v < 256; ++v) {
                const int64_t from = table[v] * unit - v * mul;
                const int64_t to = (table[v] + 1) * unit - 1 - v * mul;
                if (from > low) low = from;
                if (to < high) high = to;
            }
            if (low > high || low < kInt32Min || low > kInt32Max) continue;
            if (low + 255 * mul > kInt32Max || low < kInt32Min) continue;
            return TableForm{static_cast<int32_t>(mul), static_cast<int32_t>(low), shift, true};
        }
    }
    return TableForm{0, 0, 0, false};
}

bool ByteFormExact(const TableForm& form, const int16_t* table) {
    for (int64_t v = 0; v < 256; ++v) {
        if (FloorShift(v * form.mul + form.add, form.shift) != table[v]) return false;
    }
    return true;
}

// The way back to luma is one fraction rounded once, so its form is the
// formula itself: 4096 sample = Y x 219k + 16k x 4096 (limited range) or
// Y x (2^n - 1) (full), plus 2048 to round.
TableForm LumaBackForm(const YuvTables& tables, const ImageFormat& format) {
    const int64_t k = int64_t{1} << (format.bitDepth - 8);
    const int64_t mul = format.fullRange ? (int64_t{1} << format.bitDepth) - 1 : 219 * k;
    const int64_t add = (format.fullRange ? 0 : 16 * k * 4096) + 2048;
    const TableForm form{static_cast<int32_t>(mul), static_cast<int32_t>(add), 12, false};
    for (int64_t y = INT16_MIN; y <= INT16_MAX; ++y) {
        const int64_t sum = y * mul + add;
        if (sum < kInt32Min || sum > kInt32Max) return form;
        int64_t sample = FloorShift(sum, form.shift);
        sample = sample < 0 ? 0 : (sample > tables.maxSample ? tables.maxSample : sample);
        if ((sample << tables.sampleShift) != tables.ycToLuma[y + 32768]) return form;
    }
    TableForm exact = form;
    exact.exact = mul <= 65535;
    return exact;
}

}  // namespace

void FitTableForms(YuvTables& tables, const ImageFormat& format) {
    tables.lumaForm = TableForm{0, 0, 0, false};
    tables.chromaForm = TableForm{0, 0, 0, false};
    if (format.sampleBytes == 1) {
        tables.lumaForm = FitByteForm(tables.lumaToYc);
        tables.chromaForm = FitByteForm(tables.chromaToYc);
        tables.lumaForm.exact = tables.lumaForm.exact && ByteFormExact(tables.lumaForm, tables.lumaToYc);
        tables.chromaForm.exact = tables.chromaForm.exact && ByteFormExact(tables.chromaForm, tables.chromaToYc);
    }
    tables.lumaBackForm = LumaBackForm(tables, format);
}

}  // namespace morvinta::kit

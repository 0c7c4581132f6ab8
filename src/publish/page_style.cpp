/*
 * Holds the CSS that AppendPageHead writes unescaped into the page's style element, so the text
 * must not contain a closing style tag. Colours are custom properties on :root, and the dark
 * scheme redefines just those; a rule that spelled out a colour itself would keep it in both
 * schemes. The classes s0 to s2 are picked by series number in svg_chart.cpp, so adding or
 * removing one means changing kSeriesClasses there too.
 */
#include "publish/page_style.h"

namespace hubtally {

// Colours pass WCAG AA contrast on their background in both schemes.
const std::string_view kPageStyle = R"css(
:root{color-scheme:light dark;--bg:#fff;--fg:#1f2328;--muted:#59636e;--rule:#d1d9e0;
--grid:#e8ebef;--stripe:#f6f8fa;--s0:#0b61b5;--s1:#c4430a;--s2:#7a3fd0;
--alert-bg:#fff8e6;--alert-rule:#d4a72c}
@media (prefers-color-scheme:dark){:root{--bg:#0d1117;--fg:#e6edf3;--muted:#9198a1;
--rule:#3d444d;--grid:#262c36;--stripe:#151b23;--s0:#58a6ff;--s1:#ff9b5e;--s2:#c49bff;
--alert-bg:#2b2111;--alert-rule:#9e6a03}}
*{box-sizing:border-box}
body{margin:0 auto;max-width:80rem;padding:1rem;background:var(--bg);color:var(--fg);
font:1rem/1.5 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
h1{margin:.2rem 0;font-size:1.7rem}
h2{margin:2rem 0 .4rem;padding-bottom:.2rem;border-bottom:1px solid var(--rule);font-size:1.3rem}
.meta{margin:.2rem 0;color:var(--muted)}
nav ul{display:flex;flex-wrap:wrap;gap:.3rem 1.2rem;margin:.8rem 0;padding:0;list-style:none}
a{color:var(--s0)}
.pair{display:flex;flex-wrap:wrap;gap:1rem 2rem;align-items:flex-start;margin:.8rem 0}
.chart-box{flex:1 1 26rem;max-width:34rem;min-width:min(100%,26rem)}
.pair>.scroll{flex:0 1 auto;margin:0}
.chart{display:block;width:100%;height:auto}
.chart text{fill:var(--fg);font-size:12px}
.chart .chart-title{font-size:14px;font-weight:600}
.chart .tick{fill:var(--muted);font-size:11px}
.chart .axis{stroke:var(--muted)}
.chart .grid{stroke:var(--grid)}
.chart .s0{fill:var(--s0)}
.chart .s1{fill:var(--s1)}
.chart .s2{fill:var(--s2)}
.chart .trend{fill:none;stroke:var(--s0);stroke-width:2}
.scroll{overflow-x:auto;margin:.8rem 0}
.scroll:focus{outline:2px solid var(--s0)}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
caption{text-align:left;font-weight:600;padding:.3rem 0}
th,td{padding:.25rem .7rem;text-align:left;white-space:nowrap}
th[scope=row]{font-weight:normal}
.n{text-align:right}
thead th{border-bottom:2px solid var(--rule)}
tbody tr:nth-child(even){background:var(--stripe)}
tfoot th,tfoot td{border-top:2px solid var(--rule);font-weight:600}
.alerts{margin:1rem 0;padding:.6rem 1rem;background:var(--alert-bg);
border-left:4px solid var(--alert-rule)}
.alerts h2{margin-top:.4rem;border:0}
.alerts ul{margin:.3rem 0;padding-left:1.2rem}
footer{margin-top:2.5rem;color:var(--muted);font-size:.9rem}
)css";

// Works only after kPageStyle, whose properties (--muted, --s0 to --s2) it uses. Each l class
// strokes in the colour that the s class of the same number fills with, so a line matches its
// legend square. "fill:none" is needed because SVG fills a polyline by default, which would turn a
// line into a dark area.
const std::string_view kNamePageStyle = R"css(
.back{margin:0 0 .6rem}
.facts{display:grid;grid-template-columns:max-content auto;gap:.2rem 1.2rem;margin:.8rem 0}
.facts dt{color:var(--muted)}
.facts dd{margin:0;font-variant-numeric:tabular-nums}
.chart .l0,.chart .l1,.chart .l2{fill:none;stroke-width:2}
.chart .l0{stroke:var(--s0)}
.chart .l1{stroke:var(--s1)}
.chart .l2{stroke:var(--s2)}
)css";

}  // namespace hubtally

// The print page's style sheet: A4 in the document's orientation, colours printed
// exactly, table heading repeated on each page and rows never cut.
import type { Orientation } from '../modele/types';
import { metriquesPourOrientation } from '../page/metriques';

export function styleImpression(orientation: Orientation): string {
  const paysage = orientation === 'landscape';
  const { margeCssMm } = metriquesPourOrientation(orientation);
  return `@page{size:A4 ${paysage ? 'landscape' : 'portrait'};margin:${margeCssMm}mm}
body{font-family:Inter,Arial,sans-serif;color:#111318;background:#fff;margin:0;padding:0;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.bandeau{height:5px;background:linear-gradient(90deg,#1D3F91 0%,#1D3F91 74%,#E8A808 74%,#E8A808 100%);margin-bottom:10px}
.hdr{display:grid;grid-template-columns:1fr auto 1fr;gap:14px;align-items:center;padding-bottom:12px;border-bottom:2px solid #1D3F91;margin-bottom:16px}
.org{font-weight:800;color:#1D3F91;font-size:15px}
.logo{text-align:center}
.logo img{max-height:54px;max-width:110px;object-fit:contain}
.meta{text-align:right;font-size:11.5px;color:#334155;white-space:pre-line}
h1{text-align:center;font-size:16px;text-transform:uppercase;margin:0 0 12px;color:#1D3F91}
.fgrid-doc{display:grid;grid-template-columns:repeat(${paysage ? 3 : 2},1fr);gap:8px 10px;margin-bottom:12px}
.fbox{border:0.75pt solid #CBD5E1;border-radius:5px;padding:6px 9px;background:#F8FAFC;break-inside:avoid;page-break-inside:avoid}
.fbox.full{grid-column:1/-1}
.fbox.amt{background:#EEF2FF}
.flbl{font-size:9.5px;font-weight:700;color:#475569;text-transform:uppercase}
.fval{font-size:12px;font-weight:600;color:#111318;margin-top:2px}
.fbox.amt .fval{font-weight:800;color:#1D3F91;text-align:right}
.sec-box{margin-bottom:10px;break-inside:avoid;page-break-inside:avoid}
.sec-box.simple{border:0.75pt solid #CBD5E1;border-radius:6px;padding:8px 10px;background:#F8FAFC}
.sec-box.juridique{border:0.75pt solid #E8A808;border-radius:6px;padding:8px 10px;background:#FFFBEB}
.sec-box h3{margin:0 0 4px;font-size:12.5px;color:#1D3F91}
.sec-box p,.sec-box li{font-size:11.5px;line-height:1.45;margin:0 0 4px}
.somme-box{margin:10px 0;padding:8px 10px;border:0.75pt solid #1D3F91;border-radius:5px;background:#EEF2FF;font-size:11.5px}
table{width:100%;border-collapse:collapse;border:1pt solid #64748B;font-size:${paysage ? 11 : 12}px;table-layout:auto}
thead{display:table-header-group}
tr{break-inside:avoid;page-break-inside:avoid}
thead th{background:#1D3F91;color:#fff;padding:6px 7px;border:0.75pt solid #93A8D8;overflow-wrap:break-word}
tbody td{padding:6px 7px;border:0.75pt solid #94A3B8;overflow-wrap:break-word}
tbody tr:nth-child(even) td{background:#F8FAFC}
tbody tr.tot td{background:#E4E7EC}
.sign{margin-top:20px;margin-left:auto;width:270px;text-align:center;font-size:12px;break-inside:avoid;page-break-inside:avoid}
.ftr{margin-top:18px;padding-top:8px;border-top:1px solid #CBD5E1;display:flex;justify-content:space-between;font-size:10.5px;color:#5A6070}`;
}

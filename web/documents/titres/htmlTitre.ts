// The certificate's and the diploma's print page: self-contained, every text escaped,
// the publisher's images inlined. No summary table and no footer on paper.
import {
  cachetEditeur,
  logoEditeur,
  nomEditeur,
  nomResponsableEditeur,
  signatureResponsableEditeur,
  sloganEditeur,
  telephoneSupport,
  titreResponsableEditeur,
} from '../../foundation/configuration/editeur';
import { echapperHtml } from '../impression/htmlImpression';
import { corpsTitreOfficiel, orientationTitre, tailleNomApprenant, titreTitreOfficiel, type DemandeTitreOfficiel } from './textesTitre';

/** The printable width in CSS pixels: A4 less the 12 mm margins. */
const LARGEUR_IMPRIMABLE_PX = { portrait: 703, landscape: 1032 } as const;

function style(orientation: 'portrait' | 'landscape', tailleNom: number): string {
  return `@page{size:A4 ${orientation};margin:12mm}
body{font-family:Inter,Arial,sans-serif;color:#111318;background:#fff;margin:0;padding:0;-webkit-print-color-adjust:exact;print-color-adjust:exact}
.bandeau{height:6px;background:linear-gradient(90deg,#1D3F91 0%,#1D3F91 74%,#E8A808 74%,#E8A808 100%);margin-bottom:12px}
.hdr{display:grid;grid-template-columns:1fr auto 1fr;gap:14px;align-items:center;border-bottom:2px solid #1D3F91;padding-bottom:10px;margin-bottom:18px}
.editeur{font-weight:700;color:#1D3F91;font-size:16px}
.slogan{font-size:11px;font-style:italic;color:#475569}
.tel{font-size:11px}
.logo{text-align:center}
.logo img{height:52px}
.meta{font-size:11.5px;text-align:right}
h1{text-align:center;color:#1D3F91;font-size:18px;margin:12px 0 8px}
.nom{text-align:center;font-size:${tailleNom}px;font-weight:800;margin:8px 0 14px;overflow-wrap:anywhere}
.corps{text-align:center;font-size:13px;line-height:1.55;max-width:620px;margin:0 auto 22px;overflow-wrap:anywhere}
.sign{margin-left:auto;width:300px;text-align:center;border:1px solid #CBD5E1;border-radius:8px;padding:10px;break-inside:avoid;page-break-inside:avoid}
.fait{font-size:11px;color:#475569}
.pour{font-size:10.5px;font-weight:800;color:#1D3F91;margin-top:3px}
.resp{font-size:13px;font-weight:900;margin:2px 0 6px}
.images{display:flex;justify-content:center;align-items:center;gap:12px}
.images .signature{height:68px}
.images .cachet{width:82px;height:82px}
.or{height:1.5px;width:80%;background:#E8A808;margin:5px auto}
.nomresp{font-size:13px;font-weight:900;color:#1D3F91}`;
}

export function construireHtmlTitre(demande: DemandeTitreOfficiel): string {
  const orientation = orientationTitre(demande);
  const titre = titreTitreOfficiel(demande);
  const tailleNom = tailleNomApprenant(demande.apprenant, LARGEUR_IMPRIMABLE_PX[orientation], 20, 11);
  const image = (src: string, classe: string, alt: string) => `<img class="${classe}" src="${echapperHtml(src)}" alt="${alt}">`;
  const corps = [
    '<div class="bandeau"></div>',
    `<div class="hdr"><div><div class="editeur">${echapperHtml(nomEditeur)}</div><div class="slogan">${echapperHtml(sloganEditeur)}</div><div class="tel">${echapperHtml(
      telephoneSupport,
    )}</div></div><div class="logo">${image(logoEditeur, 'logo', 'Logo officiel TALMOR')}</div><div class="meta"><div><b>Réf. :</b> ${echapperHtml(
      demande.reference,
    )}</div><div>Réussite : ${echapperHtml(demande.dateReussite)}</div><div>Délivré le : ${echapperHtml(demande.dateDelivrance)}</div></div></div>`,
    `<h1>${echapperHtml(titre)}</h1>`,
    `<div class="nom">${echapperHtml(demande.apprenant)}</div>`,
    `<div class="corps">${echapperHtml(corpsTitreOfficiel(demande, 'impression'))}</div>`,
    `<div class="sign"><div class="fait">Fait à Brazzaville, le ${echapperHtml(demande.dateDelivrance)}</div><div class="pour">POUR ${echapperHtml(
      nomEditeur,
    )}</div><div class="resp">${echapperHtml(titreResponsableEditeur)}</div><div class="images">${image(
      signatureResponsableEditeur,
      'signature',
      'Signature Manager TALMOR',
    )}${image(cachetEditeur, 'cachet', 'Cachet officiel TALMOR')}</div><div class="or"></div><div class="nomresp">${echapperHtml(nomResponsableEditeur)}</div></div>`,
  ];
  return `<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"><title>${echapperHtml(titre)}</title><style>${style(
    orientation,
    tailleNom,
  )}</style></head><body>${corps.join('')}</body></html>`;
}

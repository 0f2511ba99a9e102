// The self-contained HTML page the browser prints for an OptionsDocument: no outside
// resource, every text escaped, images only as checked data URLs.
import { imagesDocument, TYPES_IMAGES_DOCUMENT } from '../modele/images';
import { fonctionSignataire, ligneFaitA, lignesMeta, MENTION_SOMME, nomSignataire, piedDePage } from '../modele/textesDocument';
import type { AlignementCellule, OptionsDocument, PaireFiche, SectionDocument } from '../modele/types';
import { margesCelluleCss } from '../page/metriques';
import { styleImpression } from './styleImpression';

export function echapperHtml(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  return String(valeur).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function image(url: string, alt: string, style: string): string {
  return `<img src="${echapperHtml(url)}" alt="${alt}" style="${style}">`;
}

function entete(options: OptionsDocument, logo: string | null): string {
  // An empty mentionsDroite still takes the first line.
  const meta = options.structure.mentionsDroite ? lignesMeta(options) : ['', ...lignesMeta(options)];
  return `<div class="hdr"><div class="org">${echapperHtml(options.structure.nomOrganisme)}</div><div class="logo">${
    logo ? image(logo, 'Logo', '') : ''
  }</div><div class="meta">${meta.map(echapperHtml).join('\n')}</div></div>`;
}

function paires(liste: readonly PaireFiche[]): string {
  const boites = liste.map((paire) => {
    const classes = ['fbox', paire.pleineLargeur ? 'full' : '', paire.estMontant ? 'amt' : ''].filter(Boolean).join(' ');
    return `<div class="${classes}"><div class="flbl">${echapperHtml(paire.libelle)}</div><div class="fval">${echapperHtml(paire.valeur)}</div></div>`;
  });
  return `<div class="fgrid-doc">${boites.join('')}</div>`;
}

// A word this long would widen its column past the page: such a cell alone may break
// its words anywhere; the others keep theirs whole and wrap only between words.
const MOT_TROP_LONG = /\S{25,}/;

function styleCellule(texte: string, entree: AlignementCellule | undefined, colonne: string | undefined, densite: string): string {
  const padding = entree?.pad ? margesCelluleCss(entree.pad) : densite;
  const coupure = MOT_TROP_LONG.test(texte) ? ';overflow-wrap:anywhere' : '';
  return `text-align:${entree?.h ?? colonne ?? 'left'};vertical-align:${entree?.v ?? 'middle'};padding:${padding}${coupure}`;
}

function tableau(options: OptionsDocument): string {
  const { entetes, lignes, ligneTotaux, alignements = [], alignementsEntetes = [], alignementsCellules = [] } = options;
  const densite = margesCelluleCss(options.densiteTableau);
  const tete = entetes
    .map((texte, i) => `<th style="${styleCellule(texte, alignementsEntetes[i], alignements[i], densite)}">${echapperHtml(texte)}</th>`)
    .join('');
  const corps = lignes.map(
    (ligne, r) =>
      `<tr>${ligne.map((texte, i) => `<td style="${styleCellule(texte, alignementsCellules[r]?.[i], alignements[i], densite)}">${echapperHtml(texte)}</td>`).join('')}</tr>`,
  );
  if (ligneTotaux && ligneTotaux.length > 0) {
    const cellules = ligneTotaux.map(
      (texte, i) => `<td style="text-align:${alignements[i] ?? 'left'};vertical-align:middle;padding:${densite}"><b>${echapperHtml(texte)}</b></td>`,
    );
    corps.push(`<tr class="tot">${cellules.join('')}</tr>`);
  }
  return `<table><thead><tr>${tete}</tr></thead><tbody>${corps.join('')}</tbody></table>`;
}

function section(s: SectionDocument): string {
  const morceaux = [`<h3>${echapperHtml(s.titre)}</h3>`, ...s.paragraphes.map((p) => `<p>${echapperHtml(p)}</p>`)];
  if (s.points && s.points.length > 0) morceaux.push(`<ul>${s.points.map((p) => `<li>${echapperHtml(p)}</li>`).join('')}</ul>`);
  if (s.tableau) {
    const tete = s.tableau.entetes.map((t) => `<th>${echapperHtml(t)}</th>`).join('');
    const corps = s.tableau.lignes.map((l) => `<tr>${l.map((t) => `<td>${echapperHtml(t)}</td>`).join('')}</tr>`).join('');
    morceaux.push(`<table><thead><tr>${tete}</tr></thead><tbody>${corps}</tbody></table>`);
  }
  return `<div class="sec-box${s.encadre ? ` ${s.encadre}` : ''}">${morceaux.join('')}</div>`;
}

function signature(options: OptionsDocument, sig: string | null, cachet: string | null): string {
  const { structure } = options;
  const morceaux = [
    `<div>${echapperHtml(ligneFaitA(structure, options.dateDocument))}</div>`,
    `<div style="font-weight:700;margin-top:4px">${echapperHtml(fonctionSignataire(structure))}</div>`,
  ];
  if (sig || cachet) {
    const images = [
      sig ? image(sig, 'Signature', 'max-height:66px;max-width:130px;object-fit:contain') : '',
      cachet ? image(cachet, 'Cachet', 'max-height:76px;max-width:76px;object-fit:contain') : '',
    ].join('');
    morceaux.push(`<div style="display:flex;justify-content:center;align-items:center;gap:12px;margin:8px 0">${images}</div>`);
    morceaux.push('<div style="font-size:10px;color:#64748B;font-style:italic">Signature importée</div>');
  } else {
    morceaux.push('<div style="font-size:11px;color:#64748B;margin:26px 0 34px">Signature et cachet</div>');
  }
  const nom = nomSignataire(structure);
  if (nom) morceaux.push(`<div style="font-weight:800;color:#1D3F91;margin-top:6px">${echapperHtml(nom)}</div>`);
  return `<div class="sign">${morceaux.join('')}</div>`;
}

export function construireHtmlImpression(options: OptionsDocument): string {
  const orientation = options.orientation === 'landscape' ? 'landscape' : 'portrait';
  const { logo, signature: sig, cachet } = imagesDocument(options.structure, TYPES_IMAGES_DOCUMENT);
  const corps = ['<div class="bandeau"></div>', entete(options, logo), `<h1>${echapperHtml(options.titre)}</h1>`];
  if (options.pairesFiche && options.pairesFiche.length > 0) corps.push(paires(options.pairesFiche));
  if (options.entetes.length > 0) corps.push(tableau(options));
  for (const s of options.sections ?? []) corps.push(section(s));
  if (options.mentionSommeEnLettres) {
    corps.push(`<div class="somme-box"><b>${MENTION_SOMME}</b> ${echapperHtml(options.mentionSommeEnLettres)}.</div>`);
  }
  if (options.signable) corps.push(signature(options, sig, cachet));
  corps.push(`<div class="ftr"><span></span><span>${piedDePage(orientation === 'landscape', 1, 1)}</span></div>`);
  return `<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"><title>${echapperHtml(options.titre)}</title><style>${styleImpression(
    orientation,
  )}</style></head><body>${corps.join('')}</body></html>`;
}

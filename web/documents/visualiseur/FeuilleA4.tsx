// The sheet the viewer draws: the document laid out in HTML at A4 proportions.
// Each page repeats the header and the footer; the totals, the amount in words and
// the signature close the last page only.
import type { CSSProperties, ReactNode } from 'react';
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
import { imagesDocument, TYPES_IMAGES_DOCUMENT } from '../modele/images';
import type { AlignementCellule, AlignementHorizontal, Densite, OptionsDocument, Orientation, SectionDocument } from '../modele/types';
import { libelleOrientation, margesCelluleCss } from '../page/metriques';
import { tailleNomApprenant } from '../titres/textesTitre';

export interface ModeOfficiel {
  apprenant: string;
  corpsTexte: string;
  dateReussite: string;
}

export interface ProprietesFeuille {
  document: OptionsDocument;
  orientation: Orientation;
  date: string;
  modeOfficiel?: ModeOfficiel;
  /** Index of the page shown, from 0, and the page count. */
  page: number;
  nombrePages: number;
  /** Absolute index of the first row shown, and the rows shown. */
  premiereLigne: number;
  lignes: string[][];
}

const BLEU = '#1D3F91';
const CHIFFRES: CSSProperties = { fontVariantNumeric: 'tabular-nums' };
/** The sheet's width less its side paddings: the room a learner's name has. */
const LARGEUR_CONTENU_PX: Readonly<Record<Orientation, number>> = { portrait: 730, landscape: 1059 };

function styleCellule(alignement: AlignementCellule | undefined, h: AlignementHorizontal | undefined, densite: Densite | undefined): CSSProperties {
  return {
    textAlign: alignement?.h ?? h ?? 'left',
    verticalAlign: alignement?.v ?? 'middle',
    padding: margesCelluleCss(alignement?.pad ?? densite ?? 'normal'),
  };
}

function formatA4(orientation: Orientation): string {
  return orientation === 'landscape' ? 'A4 Paysage' : 'A4 Portrait';
}

function EnTete({ document: d, orientation, date, modeOfficiel }: ProprietesFeuille) {
  const { logo } = imagesDocument(d.structure, TYPES_IMAGES_DOCUMENT);
  const s = d.structure;
  const image = (src: string, alt: string, h: number, l: number) => (
    <img src={src} alt={alt} style={{ maxHeight: h, maxWidth: l, objectFit: 'contain', display: 'block', margin: '0 auto' }} />
  );
  return (
    <div className="talmor-doc-header-3col talmor-doc-a4-hdr" data-testid="doc-a4-header-3col">
      {modeOfficiel ? (
        <div>
          <div style={{ fontWeight: 800, color: BLEU, fontSize: 16 }}>{nomEditeur}</div>
          <div style={{ fontSize: 11, fontStyle: 'italic', color: '#475569' }}>{sloganEditeur}</div>
          <div style={{ fontSize: 11, color: '#334155' }}>{telephoneSupport}</div>
        </div>
      ) : (
        <div>
          <div style={{ fontWeight: 800, color: BLEU, fontSize: 15.5 }}>{s.nomOrganisme}</div>
          {s.niveaux.map((niveau, i) => (
            <div key={i} style={{ fontWeight: 500, fontSize: 11.5, color: '#475569' }}>{niveau}</div>
          ))}
        </div>
      )}
      <div>{modeOfficiel ? image(logoEditeur, 'Logo officiel TALMOR', 52, 112) : logo && image(logo, 'Logo entreprise', 50, 110)}</div>
      {modeOfficiel ? (
        <div style={{ fontSize: 11.5, color: '#334155', lineHeight: 1.4, textAlign: 'right' }}>
          {d.reference && (
            <div>
              <strong>Réf. :</strong> {d.reference}
            </div>
          )}
          <div>Réussite : {modeOfficiel.dateReussite}</div>
          <div>Délivré le : {date}</div>
        </div>
      ) : (
        <div style={{ fontSize: 11.5, color: '#334155', lineHeight: 1.38, whiteSpace: 'pre-line', textAlign: 'right' }}>
          {[s.mentionsDroite, d.reference ? `Réf. : ${d.reference}` : '', `Date : ${date}`, `Format : ${formatA4(orientation)}`]
            .filter(Boolean)
            .join('\n')}
        </div>
      )}
    </div>
  );
}

function SousTitre({ document: d, orientation }: ProprietesFeuille) {
  let texte = d.sousTitre ?? '';
  if (!texte) {
    texte = `Format ${libelleOrientation(orientation)} (${orientation === 'landscape' ? '297 × 210 mm' : '210 × 297 mm'})`;
    if (d.entetes.length > 0) texte += ` · ${d.entetes.length} colonnes`;
  }
  return <div style={{ textAlign: 'center', fontSize: 11, color: '#526072', marginBottom: 14 }}>{texte}</div>;
}

function Paires({ document: d, orientation }: ProprietesFeuille) {
  const paires = d.pairesFiche ?? [];
  if (paires.length === 0) return null;
  const paysage = orientation === 'landscape';
  return (
    <div
      data-testid="doc-a4-fiche-structuree"
      style={{
        display: 'grid',
        gridTemplateColumns: paysage ? 'repeat(3, 1fr)' : 'repeat(2, 1fr)',
        gap: paysage ? '10px 12px' : '9px 12px',
        marginBottom: 14,
      }}
    >
      {paires.map((paire, i) => (
        <div
          key={i}
          style={{
            gridColumn: paire.pleineLargeur ? '1 / -1' : undefined,
            border: '1px solid #CBD5E1',
            borderRadius: 6,
            padding: '7px 10px',
            background: paire.estMontant ? '#F1F5FE' : '#F8FAFC',
          }}
        >
          <div style={{ fontSize: 10.5, fontWeight: 700, color: '#475569', textTransform: 'uppercase', letterSpacing: '0.02em' }}>
            {paire.libelle}
          </div>
          <div
            style={{
              ...CHIFFRES,
              fontSize: 13,
              marginTop: 2,
              fontWeight: paire.estMontant ? 800 : 600,
              color: paire.estMontant ? BLEU : '#0F172A',
              textAlign: paire.estMontant ? 'right' : 'left',
            }}
          >
            {paire.valeur}
          </div>
        </div>
      ))}
    </div>
  );
}

function Tableau({ document: d, orientation, page, nombrePages, premiereLigne, lignes }: ProprietesFeuille) {
  if (d.entetes.length === 0) return null;
  const derniere = page === nombrePages - 1;
  const totaux = derniere && d.ligneTotaux && d.ligneTotaux.length > 0 ? d.ligneTotaux : null;
  return (
    <table className="talmor-doc-a4-table" style={{ fontSize: orientation === 'landscape' ? 11.5 : 12 }}>
      <thead>
        <tr>
          {d.entetes.map((entete, i) => (
            <th key={i} style={styleCellule(d.alignementsEntetes?.[i], d.alignements?.[i], d.densiteTableau)}>
              {entete}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {lignes.map((ligne, j) => (
          <tr key={premiereLigne + j}>
            {d.entetes.map((_, i) => (
              <td key={i} style={styleCellule(d.alignementsCellules?.[premiereLigne + j]?.[i], d.alignements?.[i], d.densiteTableau)}>
                {ligne[i] ?? ''}
              </td>
            ))}
          </tr>
        ))}
      </tbody>
      {totaux && (
        <tfoot>
          <tr className="total">
            {d.entetes.map((_, i) => (
              <td key={i} style={{ textAlign: d.alignements?.[i] ?? (i === 0 ? 'left' : 'right') }}>
                {totaux[i] ?? ''}
              </td>
            ))}
          </tr>
        </tfoot>
      )}
    </table>
  );
}

function Section({ section }: { section: SectionDocument }) {
  const cadre: CSSProperties = section.encadre
    ? {
        padding: '10px 12px',
        borderRadius: 8,
        border: `1px solid ${section.encadre === 'juridique' ? '#E8A808' : '#CBD5E1'}`,
        background: section.encadre === 'juridique' ? '#FFFBEB' : '#F8FAFC',
      }
    : {};
  const texte: CSSProperties = { fontSize: 12.5, color: '#0F172A' };
  return (
    <div style={{ ...cadre, marginBottom: 12 }}>
      <div style={{ color: BLEU, fontSize: 13, fontWeight: 700, marginBottom: 5 }}>{section.titre}</div>
      {section.paragraphes.map((p, i) => (
        <p key={i} style={{ ...texte, lineHeight: 1.48, margin: '0 0 5px' }}>{p}</p>
      ))}
      {section.points && section.points.length > 0 && (
        <ul style={{ ...texte, lineHeight: 1.5, marginTop: 4, paddingLeft: 18 }}>
          {section.points.map((point, i) => (
            <li key={i}>{point}</li>
          ))}
        </ul>
      )}
      {section.tableau && (
        <table className="talmor-doc-a4-table" style={{ marginTop: 8, fontSize: 11.5 }}>
          <thead>
            <tr>{section.tableau.entetes.map((e, i) => <th key={i}>{e}</th>)}</tr>
          </thead>
          <tbody>
            {section.tableau.lignes.map((ligne, j) => (
              <tr key={j}>{ligne.map((c, i) => <td key={i}>{c}</td>)}</tr>
            ))}
          </tbody>
        </table>
      )}
    </div>
  );
}

function Signature({ document: d, date, modeOfficiel }: ProprietesFeuille) {
  const gris: CSSProperties = { fontSize: 11, color: '#475569' };
  if (modeOfficiel) {
    return (
      <div className="talmor-doc-a4-sign-single" style={{ width: 310 }}>
        <div style={gris}>Fait à Brazzaville, le {date}</div>
        <div style={{ fontSize: 10.5, fontWeight: 800, color: BLEU, marginTop: 3 }}>POUR {nomEditeur}</div>
        <div style={{ fontSize: 13.5, fontWeight: 900, margin: '2px 0 6px' }}>{titreResponsableEditeur}</div>
        <div style={{ display: 'flex', justifyContent: 'center', alignItems: 'center', gap: 12 }}>
          <img src={signatureResponsableEditeur} alt="Signature Manager TALMOR" style={{ height: 70, maxWidth: 132, objectFit: 'contain' }} />
          <img src={cachetEditeur} alt="Cachet officiel TALMOR" style={{ width: 84, height: 84, objectFit: 'contain' }} />
        </div>
        <div style={{ height: 1.5, width: '80%', background: '#E8A808', margin: '6px auto' }} />
        <div style={{ fontSize: 13.5, fontWeight: 900, color: BLEU }}>{nomResponsableEditeur}</div>
      </div>
    );
  }
  const s = d.structure;
  const { signature, cachet } = imagesDocument(s, TYPES_IMAGES_DOCUMENT);
  return (
    <div className="talmor-doc-a4-sign-single">
      <div style={gris}>
        Fait à {s.villeSignature || '________'}, le {date}
      </div>
      <div style={{ fontWeight: 800, fontSize: 13, marginTop: 4 }}>{s.signataireFonction || 'Le Responsable'}</div>
      {signature || cachet ? (
        <>
          <div style={{ display: 'flex', justifyContent: 'center', alignItems: 'center', gap: 10, margin: '8px 0' }}>
            {signature && <img src={signature} alt="Signature" style={{ maxHeight: 60, maxWidth: 120, objectFit: 'contain' }} />}
            {cachet && <img src={cachet} alt="Cachet" style={{ maxHeight: 68, maxWidth: 68, objectFit: 'contain' }} />}
          </div>
          <div style={{ fontSize: 10, color: '#64748B', fontStyle: 'italic', marginBottom: 4 }}>Signature importée</div>
        </>
      ) : (
        <div style={{ color: '#64748B', fontSize: 11.5, margin: '24px 0 14px' }}>Signature et cachet</div>
      )}
      {s.signataireNom && (
        <div style={{ fontWeight: 800, color: BLEU, fontSize: 13 }}>{[s.signataireTitre, s.signataireNom].filter(Boolean).join(' ')}</div>
      )}
    </div>
  );
}

export function FeuilleA4(props: ProprietesFeuille): ReactNode {
  const { document: d, orientation, modeOfficiel, page, nombrePages } = props;
  const derniere = page === nombrePages - 1;
  const sections = d.sections ?? [];
  return (
    <>
      <div className="talmor-doc-a4-stripe" />
      <EnTete {...props} />
      <h2
        style={{
          textAlign: 'center',
          margin: '12px 0 4px',
          fontSize: orientation === 'landscape' ? 16 : 15.5,
          textTransform: 'uppercase',
          color: BLEU,
          letterSpacing: '0.02em',
        }}
      >
        {d.titre}
      </h2>
      <SousTitre {...props} />
      {modeOfficiel && (
        <div style={{ textAlign: 'center', margin: '12px 0 18px' }}>
          <div style={{ fontSize: 12, color: '#5A6070' }}>Décerné à</div>
          <div
            data-testid="doc-a4-apprenant"
            style={{
              fontSize: tailleNomApprenant(modeOfficiel.apprenant, LARGEUR_CONTENU_PX[orientation], 21, 12),
              fontWeight: 900,
              color: '#111318',
              margin: '6px 0 14px',
              overflowWrap: 'anywhere',
            }}
          >
            {modeOfficiel.apprenant}
          </div>
          <div style={{ fontSize: 13.5, lineHeight: 1.55, maxWidth: 640, margin: '0 auto 18px', color: '#1E293B', overflowWrap: 'anywhere' }}>
            {modeOfficiel.corpsTexte}
          </div>
        </div>
      )}
      <Paires {...props} />
      <Tableau {...props} />
      {derniere && d.mentionSommeEnLettres && (
        <div
          data-testid="doc-a4-somme-lettres"
          style={{
            marginTop: 12,
            padding: '8px 12px',
            borderRadius: 6,
            border: `1px solid ${BLEU}`,
            background: '#EEF2FF',
            fontSize: 12,
            color: '#1E293B',
          }}
        >
          <strong>Arrêté le présent document à la somme de :</strong> {d.mentionSommeEnLettres}.
        </div>
      )}
      {sections.length > 0 && (
        <div className="talmor-doc-a4-sections" style={{ marginTop: 8 }}>
          {sections.map((section, i) => (
            <Section key={i} section={section} />
          ))}
        </div>
      )}
      {derniere && d.signable && <Signature {...props} />}
      <div className="talmor-doc-a4-espace" />
      <div className="talmor-doc-a4-ftr">
        <span>{modeOfficiel ? `${nomEditeur} — ${sloganEditeur}` : d.structure.nomOrganisme}</span>
        <strong>
          {formatA4(orientation)} · Page {page + 1} sur {nombrePages}
        </strong>
      </div>
    </>
  );
}

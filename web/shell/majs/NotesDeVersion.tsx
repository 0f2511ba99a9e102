import { useState } from 'react';
import type { ResumeNotesVersion } from '../../foundation/maj/notes';
import {
  categoriesNouveautes,
  classeBadgeCategorie,
  libellePoints,
  testIdFiltre,
  versionsFiltrees,
  type CategorieNouveautes,
} from './notesMaj';

/** The release notes compiled into the page, filtered by category. */
export function NotesDeVersion({ notes }: { notes: ResumeNotesVersion }) {
  const [categorie, setCategorie] = useState<CategorieNouveautes>('Tout');
  const versions = versionsFiltrees(notes.versions, categorie);
  return (
    <section className="talmor-card">
      <div style={{ display: 'flex', flexWrap: 'wrap', alignItems: 'center', justifyContent: 'space-between', gap: 10, marginBottom: 12 }}>
        <h3 style={{ margin: 0 }}>Journal des nouveautés (consultable sans Internet)</h3>
        <div role="tablist" aria-label="Filtrer le journal des modifications" style={{ display: 'flex', flexWrap: 'wrap', gap: 6 }}>
          {categoriesNouveautes.map((c) => (
            <button
              key={c}
              type="button"
              role="tab"
              aria-selected={c === categorie}
              className={`talmor-btn talmor-btn-compact${c === categorie ? ' primaire' : ''}`}
              style={{ minHeight: 36, fontSize: 13 }}
              data-testid={testIdFiltre(c)}
              onClick={() => setCategorie(c)}
            >
              {c}
            </button>
          ))}
        </div>
      </div>
      <div style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
        {versions.map((v) => (
          <details
            key={v.version}
            open={v.actuelle}
            className="talmor-card"
            style={{ background: 'var(--talmor-page)', padding: '12px 14px' }}
            data-testid={`bloc-version-${v.version}`}
          >
            <summary style={{ fontWeight: 800, cursor: 'pointer', display: 'flex', justifyContent: 'space-between', gap: 8, flexWrap: 'wrap' }}>
              <span>
                Version {v.version} — {v.date}
                {v.actuelle ? ' (Version actuelle)' : ''}
              </span>
              <span className={`talmor-badge ${v.actuelle ? 'vert' : 'gris'}`}>{libellePoints(v.changements.length)}</span>
            </summary>
            <p style={{ fontSize: 13.5, color: 'var(--talmor-text-muted)' }}>{v.resume}</p>
            <ul style={{ fontSize: 14, lineHeight: 1.5, paddingLeft: 18, margin: 0 }}>
              {v.changements.map((changement) => (
                <li key={changement.texte}>
                  <span className={classeBadgeCategorie(changement.categorie)} style={{ fontSize: 11, marginRight: 6 }}>
                    {changement.categorie}
                  </span>
                  {changement.texte}
                </li>
              ))}
            </ul>
          </details>
        ))}
      </div>
    </section>
  );
}

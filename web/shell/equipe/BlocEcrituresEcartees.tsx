// Tells the owner which collaborators' writes the sharing cycle had to set
// aside, and why, until the owner clears the list. Shown only when there is one.
import { useEffect, useState } from 'react';
import { modulesMetier } from '../../foundation/modules/catalogue';
import {
  effacerEcrituresEcartees,
  ecouterEcrituresEcartees,
  idMutation,
  lireEcrituresEcartees,
  type EcritureEcartee,
} from '../../foundation/lan-controle/ecrituresEcartees';

export function phraseEcrituresEcartees(nombre: number): string {
  return nombre === 1
    ? "1 écriture d'un collaborateur a été mise de côté, sans être enregistrée sur cet ordinateur. Elle est notée au journal d'audit."
    : `${nombre} écritures de collaborateurs ont été mises de côté, sans être enregistrées sur cet ordinateur. Elles sont notées au journal d'audit.`;
}

/** "<module> · fiche <id>, par <auteur> : <raison>." */
export function ligneEcritureEcartee({ mutation, raison, auteur }: EcritureEcartee): string {
  const table = typeof mutation.table === 'string' ? mutation.table : '';
  const module = modulesMetier.find((candidat) => candidat.table === table)?.nom ?? (table || 'Table inconnue');
  const id = idMutation(mutation);
  return `${module}${id === null ? '' : ` · fiche ${id}`}, par ${auteur} : ${raison}.`;
}

export function BlocEcrituresEcartees() {
  const [ecartees, setEcartees] = useState<EcritureEcartee[]>([]);
  const [effacement, setEffacement] = useState(false);
  useEffect(() => {
    let monte = true;
    const relire = () => {
      lireEcrituresEcartees().then(
        (liste) => monte && setEcartees(liste),
        () => undefined,
      );
    };
    relire();
    const arreter = ecouterEcrituresEcartees(relire);
    return () => {
      monte = false;
      arreter();
    };
  }, []);
  if (ecartees.length === 0) return null;
  const effacer = () => {
    if (effacement) return;
    setEffacement(true);
    effacerEcrituresEcartees()
      .catch(() => undefined)
      .finally(() => setEffacement(false));
  };
  return (
    <section className="talmor-card" data-testid="bloc-ecritures-ecartees" aria-labelledby="titre-ecritures-ecartees">
      <h2 id="titre-ecritures-ecartees" style={{ margin: '0 0 6px', display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: 8 }}>
        Écritures mises de côté <span className="talmor-badge orange">{ecartees.length}</span>
      </h2>
      <p role="status" style={{ margin: '0 0 8px' }} data-testid="phrase-ecritures-ecartees">
        {phraseEcrituresEcartees(ecartees.length)}
      </p>
      <ul style={{ margin: '0 0 10px', paddingLeft: 20, overflowWrap: 'anywhere' }}>
        {ecartees.map((ecartee, rang) => (
          <li key={`${ecartee.ecartee_le}-${rang}`}>{ligneEcritureEcartee(ecartee)}</li>
        ))}
      </ul>
      <button type="button" className="talmor-btn" data-testid="btn-effacer-ecritures-ecartees" disabled={effacement} aria-busy={effacement} onClick={effacer}>
        Effacer la liste
      </button>
    </section>
  );
}

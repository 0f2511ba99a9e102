// Keeps a drawing fault inside the part of the page it hit. Without it React unmounts the
// whole application and leaves a white window, although nothing stored is touched.
import { Component, type ReactNode } from 'react';

interface Proprietes {
  /** What could not be shown, completing "Impossible d'afficher …". */
  quoi: string;
  /** The way out of the faulty part (back to the dashboard, close the preview…). */
  retour?: { libelle: string; action: () => void };
  children: ReactNode;
}

interface Etat {
  erreur: Error | null;
}

const detailDe = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

export class BarriereErreur extends Component<Proprietes, Etat> {
  override state: Etat = { erreur: null };

  static getDerivedStateFromError(erreur: unknown): Etat {
    return { erreur: erreur instanceof Error ? erreur : new Error(detailDe(erreur)) };
  }

  override render() {
    const { erreur } = this.state;
    if (!erreur) return this.props.children;
    const { quoi, retour } = this.props;
    return (
      <div className="talmor-erreur-affichage" role="alert" data-testid="erreur-affichage">
        <h2>Impossible d'afficher {quoi}.</h2>
        <p>Une valeur inattendue a interrompu l'affichage. Vos données enregistrées sont conservées.</p>
        <p className="talmor-demarrage-detail">Détail technique : {erreur.message || 'erreur inconnue'}</p>
        <div className="talmor-erreur-affichage-actions">
          {retour && (
            <button type="button" className="talmor-btn primaire" data-testid="btn-retour-erreur-affichage" onClick={retour.action}>
              {retour.libelle}
            </button>
          )}
          <button type="button" className="talmor-btn" data-testid="btn-recharger-erreur-affichage" onClick={() => window.location.reload()}>
            Recharger la page
          </button>
        </div>
      </div>
    );
  }
}

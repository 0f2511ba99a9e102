// The help's first tab: how the program works without the Internet, how updates
// are taken and how the data is protected.
import type { ReactNode } from 'react';
import { afficherIcone } from '../../interface/icones/afficherIcone';

function Carte({ titre, children }: { titre: string; children: ReactNode }) {
  return (
    <article className="talmor-card talmor-aide-carte">
      <h3>{titre}</h3>
      {children}
    </article>
  );
}

export function OngletPriseEnMain({ onOuvrirMisesAJour }: { onOuvrirMisesAJour?: () => void }) {
  return (
    <div className="talmor-aide-cartes">
      <Carte titre="1. Travail 100 % hors ligne et données locales">
        <p>
          Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir, rechercher,
          filtrer, imprimer ou exporter vos documents PDF et CSV.
        </p>
      </Carte>
      <Carte titre="2. Mises à jour ponctuelles et journal des nouveautés">
        <p>
          Dans <strong>Mises à jour &amp; Nouveautés</strong>, consultez à tout moment sans Internet ce que chaque version apporte en français
          simple. Lorsque vous cliquez sur <strong>Vérifier les mises à jour</strong>, vos données sont intégralement préservées.
        </p>
        {onOuvrirMisesAJour && (
          <button type="button" className="talmor-btn" data-testid="aide-ouvrir-mises-a-jour" onClick={onOuvrirMisesAJour}>
            {afficherIcone('rafraichir', 16)}
            Ouvrir Mises à jour &amp; Nouveautés
          </button>
        )}
      </Carte>
      <Carte titre="3. Sauvegardes chiffrées et sécurité">
        <p>
          Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée protégée par votre phrase secrète. Verrouillez votre
          session en un clic avec le bouton cadenas dans la barre supérieure.
        </p>
      </Carte>
    </div>
  );
}

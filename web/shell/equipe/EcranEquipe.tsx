// The owner's team screen: LAN sharing on and off, who is connected, invitations
// with their code and QR code, the accounts, and the sync-package buttons.
import { useState, type ChangeEvent, type FormEvent } from 'react';
import type { EtatServeurWifi } from '../../foundation/lan-controle/types';
import type { Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { BoutonFichier } from '../../interface/BoutonFichier';
import { afficherIcone } from '../../interface/icones/afficherIcone';
import { BlocEcrituresEcartees } from './BlocEcrituresEcartees';
import { BlocInvitation } from './BlocInvitation';
import { CartePartage } from './CartePartage';
import { chiffresSeuls, FormulaireInvitation, type SaisieFormulaire } from './FormulaireInvitation';
import { TableComptesEquipe } from './TableComptesEquipe';

export interface ProprietesEcranEquipe {
  etatServeurWifi: EtatServeurWifi;
  comptes: readonly Compte[];
  invitationCourante: Invitation | null;
  messageEquipe: string;
  saisie: SaisieFormulaire;
  codeAVerifier: string;
  telephone: boolean;
  onChamp<C extends keyof SaisieFormulaire>(cle: C, valeur: SaisieFormulaire[C]): void;
  onCodeAVerifier(code: string): void;
  onBasculerPartage(): Promise<void>;
  onInviter(evenement: FormEvent): Promise<void>;
  onRenouveler(compte: Compte): void;
  onBasculerAcces(compte: Compte): void;
  onRevoquerAppareil(token: string, libelle: string): void;
  onVerifierCode(evenement: FormEvent): void;
  onCopierCode(): void;
  onEnvoyerWhatsapp(): void;
  /** The access-state document and the sync packages; their buttons show only when given. */
  onOuvrirDocument?: (impressionDirecte: boolean) => void;
  onExporterPaquet?: () => void;
  onImporterPaquet?: (evenement: ChangeEvent<HTMLInputElement>) => void;
}

/** Runs a long action once: a second press while it runs starts nothing. */
function useActionUnique() {
  const [enCours, setEnCours] = useState(false);
  const lancer = (action: () => Promise<void>) => {
    if (enCours) return;
    setEnCours(true);
    action().finally(() => setEnCours(false));
  };
  return [enCours, lancer] as const;
}

export function EcranEquipe(props: ProprietesEcranEquipe) {
  const [basculement, lancerBasculement] = useActionUnique();
  const [invitation, lancerInvitation] = useActionUnique();
  const inviter = (evenement: FormEvent) => {
    evenement.preventDefault();
    lancerInvitation(() => props.onInviter(evenement));
  };
  return (
    <div data-testid="ecran-equipe" style={{ display: 'flex', flexDirection: 'column', gap: 16 }}>
      <CartePartage
        etatServeurWifi={props.etatServeurWifi}
        messageEquipe={props.messageEquipe}
        basculementEnCours={basculement}
        telephone={props.telephone}
        onBasculerPartage={() => lancerBasculement(props.onBasculerPartage)}
        onRevoquerAppareil={props.onRevoquerAppareil}
        onOuvrirDocument={props.onOuvrirDocument}
      />
      <BlocEcrituresEcartees />
      <section className="talmor-card">
        <h2 style={{ marginTop: 0 }}>Geste 1 — Inviter un collaborateur (nom + rôle, 15 min)</h2>
        <FormulaireInvitation saisie={props.saisie} enCours={invitation} onChamp={props.onChamp} onInviter={inviter} />
        {props.invitationCourante && (
          <BlocInvitation
            invitation={props.invitationCourante}
            telephone={props.telephone}
            onCopierCode={props.onCopierCode}
            onEnvoyerWhatsapp={props.onEnvoyerWhatsapp}
          />
        )}
        <form onSubmit={props.onVerifierCode} style={{ marginTop: 14 }} aria-label="Vérifier un code d'invitation">
          <label htmlFor="input-rejoindre-code" style={{ display: 'block', fontWeight: 600, marginBottom: 6 }}>
            Vérifier un code d'invitation (15 minutes)
          </label>
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
            <input
              id="input-rejoindre-code"
              className="talmor-input"
              data-testid="input-rejoindre-code"
              inputMode="numeric"
              maxLength={6}
              placeholder="Code à 6 chiffres"
              style={{ maxWidth: 220, flex: '1 1 140px' }}
              value={props.codeAVerifier}
              onChange={(e) => props.onCodeAVerifier(chiffresSeuls(e.target.value, 6))}
            />
            <button type="submit" className="talmor-btn primaire" data-testid="btn-valider-code">
              Valider l'invitation
            </button>
          </div>
        </form>
        <TableComptesEquipe comptes={props.comptes} telephone={props.telephone} onRenouveler={props.onRenouveler} onBasculerAcces={props.onBasculerAcces} />
        {props.onExporterPaquet && props.onImporterPaquet && (
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8, marginTop: 14 }}>
            <button type="button" className="talmor-btn" data-testid="btn-exporter-paquet-sync" onClick={props.onExporterPaquet}>
              {afficherIcone('exporter', 16)}
              Exporter paquet sync (.json)
            </button>
            <BoutonFichier accept="application/json" onChange={props.onImporterPaquet} testId="input-importer-paquet-sync" testIdBouton="label-importer-paquet-sync">
              {afficherIcone('importer', 16)}
              Importer paquet sync (.json)
            </BoutonFichier>
          </div>
        )}
      </section>
    </div>
  );
}

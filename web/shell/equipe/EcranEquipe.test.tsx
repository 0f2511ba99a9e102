// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { modulesMetier } from '../../foundation/modules/catalogue';
import { creerInvitation, type Invitation } from '../../foundation/roles/invitations';
import type { Compte } from '../../foundation/secrets/compte';
import { ecransBranches } from '../ecrans/ecransBranches';
import { lireEcrituresEcartees } from '../../foundation/lan-controle/ecrituresEcartees';
import { installerHoteWifiEssai, type ServeurWifiEssai } from '../essais/hoteWifiEssai';
import { ApplicationRacine } from '../racine/ApplicationRacine';
import type { ContexteRacine } from '../etat/contexteRacine';
import { CLE_SESSION_UID } from '../racine/demarrage';
import { lecturesBaseLocale } from '../services/demarrage/lecturesBase';
import { lireFiche } from '../../foundation/store/fichesBrutes';
import { viderBase } from '../../foundation/essais/viderBase';
import { lireEntreesJournal } from '../../foundation/journal/lectureJournal';
import { enregistrerComptes, lireInvitationsStockees, modifierInvitationsStockees } from '../../foundation/roles/equipeStockee';
import { compteStocke } from '../../foundation/essais/compteStocke';
import { lireComptes } from '../../foundation/store/comptes';

// PIN hashing and the store take their time on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const compte = (id: string, role: Compte['role'], extra: Partial<Compte> = {}): Compte => ({
  id,
  identifiant: id,
  nom_affiche: id,
  nom_complet: `${id[0].toUpperCase()}${id.slice(1)} Nom`,
  role,
  sel_hex: 'a'.repeat(32),
  pin_hash_hex: 'b'.repeat(64),
  actif: true,
  cree_le: '2026-12-01T00:00:00.000Z',
  ...extra,
});
const patron = compte('koffi', 'proprietaire');

let serveur: ServeurWifiEssai;
let contexte: ContexteRacine;
// The real screens; the context the equipe screen receives is kept for the test.
const rendreReel = ecransBranches.equipe.rendre;
vi.spyOn(ecransBranches.equipe, 'rendre').mockImplementation((ctx) => {
  contexte = ctx;
  return rendreReel(ctx);
});

async function ouvrirEquipe(comptes: Compte[] = []) {
  await enregistrerComptes([patron, ...comptes]);
  sessionStorage.setItem(CLE_SESSION_UID, patron.id);
  render(<ApplicationRacine base={lecturesBaseLocale} />);
  await screen.findByTestId('accueil');
  fireEvent.click(screen.getByTestId('nav-equipe'));
  await screen.findByTestId('ecran-equipe');
  await waitFor(() => expect(screen.getAllByTestId(/^btn-retirer-collab-|^table-comptes/).length).toBeGreaterThan(0));
}

const saisir = (testId: string, valeur: string) => fireEvent.change(screen.getByTestId(testId), { target: { value: valeur } });
const message = () => screen.getByTestId('message-equipe').textContent;
const attendreMessage = (texte: string | RegExp) =>
  waitFor(() => expect(screen.getByTestId('message-equipe').textContent).toMatch(texte));
const journal = async () => (await lireEntreesJournal()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);

beforeEach(async () => {
  vi.stubGlobal('innerWidth', 1366);
  vi.stubGlobal('innerHeight', 768);
  vi.stubGlobal('scrollTo', () => undefined);
  await viderBase();
  serveur = installerHoteWifiEssai();
});

afterEach(() => {
  cleanup();
  sessionStorage.clear();
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe('inviter un collaborateur', () => {
  it('en mode rapide : démarre le partage en silence, crée le compte et montre code, QR Code et message', async () => {
    await ouvrirEquipe();
    expect(screen.getByTestId('badge-serveur-wifi').textContent).toBe('Partage arrêté');
    saisir('collab-nom', "Chef d'équipe Récoltes");
    fireEvent.change(screen.getByTestId('collab-role'), { target: { value: 'gestionnaire' } });
    fireEvent.click(screen.getByTestId('btn-creer-collab'));
    const code = await screen.findByTestId('code-invitation-genere');
    expect(code.textContent).toMatch(/^\d{6}$/);
    await attendreMessage(`Invitation prête pour Chef d'équipe Récoltes : code ${code.textContent} (valable 15 minutes). Dès qu'il le saisit, appuyez sur Accepter.`);
    const stocke = (await lireComptes()).find((c) => c.id !== patron.id) as Compte;
    expect(stocke).toMatchObject({ identifiant: 'chef_d_equipe_recolt', role: 'gestionnaire', express_wifi: true, premier_acces: false, telephone_whatsapp: '+242' });
    const qr = screen.getByTestId('qr-invitation-wifi') as HTMLImageElement;
    expect(qr.alt).toBe(`QR Code invitation ${code.textContent}`);
    expect(qr.src).toMatch(/^data:image\/svg\+xml/);
    // Started silently: no start entry, the link on the server's address, the account and code in a snapshot.
    expect(screen.getByTestId('badge-serveur-wifi').textContent).toBe("Partage d'équipe actif");
    expect(contexte.etat.invitationCourante?.lien_local).toBe(`http://192.168.1.20:47820/rejoindre-equipe?invite=${code.textContent}&express=1`);
    const dernier = serveur.snapshots.at(-1) as { comptes: Compte[]; invitations: Invitation[] };
    expect(dernier.comptes.map((c) => c.identifiant)).toContain('chef_d_equipe_recolt');
    expect(dernier.invitations[0].code).toBe(code.textContent);
    expect(await journal()).toEqual([['koffi', 'AJOUT_COLLABORATEUR', 'chef_d_equipe_recolt', 'gestionnaire']]);
    expect((screen.getByTestId('collab-nom') as HTMLInputElement).value).toBe('');
    expect((screen.getByTestId('collab-role') as HTMLSelectElement).value).toBe('gestionnaire');

    saisir('collab-nom', "Chef d'équipe Récoltes");
    fireEvent.click(screen.getByTestId('btn-creer-collab'));
    await screen.findByTestId('btn-retirer-collab-chef_d_equipe_recolt_2');
  });

  it('en accès personnalisé : les trois champs sont exigés, l’identifiant est gardé en minuscules', async () => {
    await ouvrirEquipe();
    saisir('collab-nom', 'Awa Diallo');
    saisir('collab-pin', '12a3456');
    expect((screen.getByTestId('collab-pin') as HTMLInputElement).value).toBe('123456');
    fireEvent.click(screen.getByTestId('btn-creer-collab'));
    await attendreMessage(/^En mode accès personnalisé, renseignez l'identifiant/);
    saisir('collab-id', 'AwaD');
    saisir('collab-mdp', 'secret1');
    fireEvent.click(screen.getByTestId('btn-creer-collab'));
    await attendreMessage(/^Collaborateur créé \(premier accès protégé\)\. Invitation \d{6} valable 15 minutes prête\.$/);
    expect(await compteStocke(contexte.etat.invitationCourante?.collaborateur_id ?? '')).toMatchObject({ identifiant: 'awad', premier_acces: true });
    expect(contexte.etat.invitationCourante?.lien_local).not.toContain('express');

    saisir('collab-nom', 'Autre');
    saisir('collab-id', 'AWAD');
    saisir('collab-pin', '654321');
    saisir('collab-mdp', 'secret2');
    fireEvent.click(screen.getByTestId('btn-creer-collab'));
    await attendreMessage('Cet identifiant existe déjà dans votre équipe : choisissez un autre nom ou réinvitez ce membre.');
  });

  it('Nouveau code, Copier le code et Envoyer sur WhatsApp', async () => {
    await ouvrirEquipe([compte('awa', 'operateur', { express_wifi: true, telephone_whatsapp: '+242 06 123 45 67' })]);
    fireEvent.click(screen.getByRole('button', { name: 'Nouveau code pour Awa Nom' }));
    const code = (await screen.findByTestId('code-invitation-genere')).textContent;
    await attendreMessage(`Nouvelle invitation 15 minutes prête pour Awa Nom : code ${code}.`);
    expect(contexte.etat.invitationsEquipe[0]).toMatchObject({ code, express: true, collaborateur_id: 'awa' });
    expect(await journal()).toEqual([]);

    const writeText = vi.fn(async () => undefined);
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
    fireEvent.click(screen.getByRole('button', { name: 'Copier le code' }));
    await attendreMessage('Code à 6 chiffres copié dans le presse-papiers.');
    expect(writeText).toHaveBeenCalledWith(code);

    fireEvent.click(screen.getByRole('button', { name: 'Envoyer sur WhatsApp' }));
    await waitFor(() => expect(serveur.liensOuverts).toHaveLength(1));
    const lien = new URL(serveur.liensOuverts[0]);
    expect(lien.pathname).toBe('/242061234567');
    const texte = lien.searchParams.get('text') ?? '';
    expect(texte).toContain(`*${code}*`);
    expect(texte).toContain('*Wi-Fi Équipe*');
    expect(texte).toContain('Bonjour *Awa Nom*');
  });
});

describe('accès de l’équipe', () => {
  it('Retirer révoque les deux appareils du collaborateur et efface son secret ; Réactiver en donne un nouveau', async () => {
    serveur.actif = true;
    serveur.sessions = [
      { token: 'jeton-1', compte_id: 'awa', identifiant: 'awa', nom_complet: 'Awa Nom', role: 'operateur', device_label: 'Tecno', derniere_activite_ms: new Date(2026, 11, 14, 9, 5, 7).getTime() },
      { token: 'jeton-2', compte_id: 'awa', identifiant: 'awa', nom_complet: 'Awa Nom', role: 'operateur', device_label: 'PC' },
      { token: 'jeton-3', compte_id: 'moussa', identifiant: 'moussa', nom_complet: 'Moussa Nom', role: 'lecteur', device_label: 'iPhone' },
    ];
    await ouvrirEquipe([compte('awa', 'operateur', { reconnect_secret: 'c'.repeat(64) }), compte('moussa', 'lecteur')]);
    const connectes = screen.getByTestId('bloc-collaborateurs-connectes');
    expect(within(connectes).getByText('Collaborateurs connectés (3)')).toBeTruthy();
    expect(within(connectes).getByText('09:05:07')).toBeTruthy();
    fireEvent.click(screen.getByTestId('btn-retirer-collab-awa'));
    await attendreMessage("Awa Nom a été retiré de l'équipe immédiatement.");
    expect(serveur.revocations).toEqual(['jeton-1', 'jeton-2']);
    expect(await compteStocke('awa')).toMatchObject({ actif: false, reconnect_secret: '' });
    expect(screen.getByTestId('btn-retirer-collab-awa').textContent).toBe('Réactiver');
    expect(within(screen.getByTestId('table-comptes-equipe')).getAllByText('Retiré')).toHaveLength(1);
    const publie = serveur.snapshots.at(-1) as { comptes: Compte[] };
    expect(publie.comptes.find((c) => c.id === 'awa')?.actif).toBe(false);

    fireEvent.click(screen.getByTestId('btn-retirer-collab-awa'));
    await attendreMessage('Accès de Awa Nom réactivé.');
    const reactive = await compteStocke('awa');
    expect(reactive?.actif).toBe(true);
    expect(reactive?.reconnect_secret).toMatch(/^[0-9a-f]{64}$/);
    expect((await journal()).map((e) => e[1])).toEqual(['REVOCATION_COLLAB', 'REACTIVATION_COLLAB']);
    expect(within(screen.getByTestId('table-comptes-equipe')).getByText('Patron')).toBeTruthy();
  });

  it('« Retirer » d’un appareil connecté le révoque seul, renouvelle le secret de reconnexion du compte et le dit', async () => {
    serveur.actif = true;
    serveur.sessions = [{ token: 'jeton-abcdefghijk', compte_id: 'awa', identifiant: 'awa', nom_complet: 'Awa Nom', role: 'operateur', device_label: 'Tecno' }];
    const ancienSecret = 'c'.repeat(64);
    await ouvrirEquipe([compte('awa', 'operateur', { reconnect_secret: ancienSecret })]);
    fireEvent.click(screen.getByRole('button', { name: "Retirer l'appareil awa (Tecno)" }));
    await attendreMessage('Appareil « awa (Tecno) » déconnecté et révoqué immédiatement.');
    expect(serveur.revocations).toEqual(['jeton-abcdefghijk']);
    // The revoked device holds the old secret: it must not open a new session with it.
    const apres = await compteStocke('awa');
    expect(apres).toMatchObject({ actif: true });
    expect(apres?.reconnect_secret).toMatch(/^[0-9a-f]{64}$/);
    expect(apres?.reconnect_secret).not.toBe(ancienSecret);
    const publie = serveur.snapshots.at(-1) as { comptes: Compte[] };
    expect(publie.comptes.find((c) => c.id === 'awa')?.reconnect_secret).toBe(apres?.reconnect_secret);
    expect(screen.getByText("Aucun collaborateur connecté pour l'instant. Invitez un membre ci-dessous en saisissant son nom et son rôle.")).toBeTruthy();
    expect(await journal()).toEqual([['koffi', 'REVOCATION_APPAREIL_WIFI', 'awa (Tecno)', 'jeton-abcd']]);
  });
});

describe('vérifier un code à la main', () => {
  const invitation = (statut: Invitation['statut'], expire: number) => ({
    ...creerInvitation('awa', 'awa', 'Awa Nom', '', 'http://x', true),
    code: '424242',
    statut,
    expire_le: new Date(expire).toISOString(),
  });

  it.each([
    ['un code incomplet', '4242', [], "Saisissez le code d'invitation à 6 chiffres."],
    ['un code inconnu', '111111', [], "Aucun code d'invitation correspondant trouvé sur cet appareil maître."],
    ['un code expiré', '424242', [invitation('active', Date.now() - 1000)], 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.'],
    ['un code déjà utilisé', '424242', [invitation('consommee', Date.now() + 60_000)], 'Cette invitation a déjà été utilisée.'],
  ])('refuse %s', async (_cas, code, invitations, attendu) => {
    await modifierInvitationsStockees(() => invitations, []);
    await ouvrirEquipe();
    saisir('input-rejoindre-code', code);
    fireEvent.click(screen.getByTestId('btn-valider-code'));
    await attendreMessage(attendu);
    expect(contexte.etat.invitationsEquipe.map((i) => i.statut)).toEqual(invitations.map((i) => i.statut));
  });

  it('valide un code en cours : consommé, journalisé au nom de l’invité', async () => {
    await modifierInvitationsStockees(() => [invitation('active', Date.now() + 60_000)], []);
    await ouvrirEquipe();
    saisir('input-rejoindre-code', '42 42 42');
    expect((screen.getByTestId('input-rejoindre-code') as HTMLInputElement).value).toBe('424242');
    fireEvent.click(screen.getByTestId('btn-valider-code'));
    await attendreMessage('Invitation 424242 vérifiée et validée pour Awa Nom (awa). Ce collaborateur peut se connecter.');
    expect(((await lireInvitationsStockees()) ?? [])[0].statut).toBe('consommee');
    expect(await journal()).toEqual([['awa', 'INVITATION_VALIDEE', '424242', '15min_ok']]);
    expect((screen.getByTestId('input-rejoindre-code') as HTMLInputElement).value).toBe('');
  });
});

describe('paquets de synchronisation', () => {
  it('« Exporter paquet sync » enregistre le paquet et le dit ; l’import est offert au clavier', async () => {
    await ouvrirEquipe();
    fireEvent.click(screen.getByTestId('btn-exporter-paquet-sync'));
    await attendreMessage(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier enregistré dans : /);
    expect(serveur.fichiers.map((f) => f.nom)).toEqual([expect.stringMatching(/^sync-tvx-\d+\.json$/)]);
    const importer = screen.getByTestId('label-importer-paquet-sync');
    expect(importer.getAttribute('tabindex')).toBe('0');
    expect((screen.getByTestId('input-importer-paquet-sync') as HTMLInputElement).accept).toBe('application/json');
  });
});

describe('le partage', () => {
  it('s’active et s’arrête, journalisé ; l’invitation montrée prend l’adresse du serveur', async () => {
    await ouvrirEquipe();
    act(() => contexte.mettreAJour({ invitationCourante: creerInvitation('awa', 'awa', 'Awa', '', 'http://localhost:3000', true) }));
    fireEvent.click(screen.getByTestId('btn-toggle-wifi'));
    await attendreMessage(/^Partage d'équipe Wi-Fi actif\./);
    const code = contexte.etat.invitationCourante?.code;
    expect(contexte.etat.invitationCourante?.lien_local).toBe(`http://192.168.1.20:47820/rejoindre-equipe?invite=${code}`);
    expect(screen.getByTestId('btn-toggle-wifi').textContent).toBe('Arrêter le partage Wi-Fi');
    expect(screen.getByText('Collaborateurs connectés (0)')).toBeTruthy();
    fireEvent.click(screen.getByTestId('btn-toggle-wifi'));
    await attendreMessage('Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.');
    expect(serveur.actif).toBe(false);
    expect(screen.queryByText(/^Collaborateurs connectés/)).toBeNull();
    expect(await journal()).toEqual([
      ['koffi', 'DEMARRAGE_WIFI_LOCAL', 'http://192.168.1.20:47820', 'actif'],
      ['koffi', 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete'],
    ]);
  });

  it('un démarrage refusé par le programme donne sa raison', async () => {
    serveur.echecs.demarrer_serveur_wifi = 'Le port 47820 est déjà utilisé par un autre programme.';
    await ouvrirEquipe();
    fireEvent.click(screen.getByTestId('btn-toggle-wifi'));
    await attendreMessage("Impossible de démarrer le partage d'équipe sur cet appareil : Le port 47820 est déjà utilisé par un autre programme.");
    expect(message()).not.toContain('actif.');
  });

  it('dans un simple navigateur, le bouton explique et ne démarre rien', async () => {
    await ouvrirEquipe();
    vi.stubGlobal('__TALMOR__', undefined);
    fireEvent.click(screen.getByTestId('btn-toggle-wifi'));
    await attendreMessage(/^Le serveur Wi-Fi local intégré s'exécute nativement/);
    expect(serveur.snapshots).toHaveLength(0);
  });
});

describe('écritures mises de côté', () => {
  it('le cycle en met une de côté : l’écran dit combien et pourquoi, jusqu’à ce que le propriétaire efface la liste', async () => {
    serveur.actif = true;
    const table = modulesMetier[0].table;
    serveur.mutations = [
      { op_uuid: 'op-1', type: 'upsert', table, record: { id: 'P-1', op_uuid: 'op-1' }, utilisateur: 'awa' },
      { op_uuid: 'op-2', type: 'effacer', table, id: 'P-2', utilisateur: 'awa' },
    ];
    await ouvrirEquipe();
    const bloc = await screen.findByTestId('bloc-ecritures-ecartees', undefined, { timeout: 6_000 });
    expect(within(bloc).getByTestId('phrase-ecritures-ecartees').textContent).toBe(
      "1 écriture d'un collaborateur a été mise de côté, sans être enregistrée sur cet ordinateur. Elle est notée au journal d'audit.",
    );
    expect(within(bloc).getByRole('listitem').textContent).toBe(`${modulesMetier[0].nom} · fiche P-2, par awa : type d'écriture inconnu « effacer ».`);
    expect(await lireFiche(table, 'P-1')).toBeDefined();

    fireEvent.click(within(bloc).getByRole('button', { name: 'Effacer la liste' }));
    await waitFor(() => expect(screen.queryByTestId('bloc-ecritures-ecartees')).toBeNull());
    expect(await lireEcrituresEcartees()).toEqual([]);
    expect(await journal()).toContainEqual(['awa', 'ECRITURE_WIFI_ECARTEE', `${table}:P-2`, "type d'écriture inconnu « effacer »"]);
  });
});

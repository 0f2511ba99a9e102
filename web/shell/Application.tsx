import { ContexteDocuments, chargerMoteurPdf } from '../documents/moteurPdf';

const servicesDocuments = { chargerMoteurPdf };

// Root component: for now it shows the product's page frame; the start-up
// mode, the lock and the screens come with the shell.
export function Application() {
  return (
    <ContexteDocuments.Provider value={servicesDocuments}>
      <main className="talmor-page">
        <h1>TALMOR Terres Vives Pro</h1>
        <p>Gestion hors ligne de l'exploitation agricole.</p>
      </main>
    </ContexteDocuments.Provider>
  );
}
